// What the processor running us can do, beyond the build's baseline.
#pragma once

// AVX2 and FMA instructions, with the operating system saving the 256-bit
// registers.
bool CpuHasAvx2AndFma();
