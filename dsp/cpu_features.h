// What the processor running us can do, beyond the build's baseline.
#pragma once

// AVX2 and FMA instructions, with the operating system saving the 256-bit
// registers.
bool CpuHasAvx2AndFma();

// Those, and AVX-512 F and DQ with the system saving the mask and 512-bit
// registers.
bool CpuHasAvx512();
