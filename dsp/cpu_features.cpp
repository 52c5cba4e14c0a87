#include "dsp/cpu_features.h"

#include <cpuid.h>

namespace {

// The register state that the system saves on a switch of tasks (XCR0),
// or none where it has not enabled XGETBV.
unsigned SavedRegisterState() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE)) return 0;
    unsigned xcr0, xcr0High;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    return xcr0;
}

bool HasExtendedFeatures(unsigned ebxBits) {
    unsigned a, b, c, d;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & ebxBits) == ebxBits;
}

// XCR0 bits 1 and 2: the SSE and upper AVX halves; 5 to 7: the mask
// registers and the upper 256 bits of zmm0-15, and zmm16-31.
constexpr unsigned kYmmState = 0x6, kZmmState = 0xE6;

bool DetectAvx2AndFma() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_AVX) || !(c & bit_FMA)) return false;
    return (SavedRegisterState() & kYmmState) == kYmmState && HasExtendedFeatures(bit_AVX2);
}

bool DetectAvx512() {
    return DetectAvx2AndFma() && (SavedRegisterState() & kZmmState) == kZmmState &&
           HasExtendedFeatures(bit_AVX512F | bit_AVX512DQ);
}

}  // namespace

// Asked once: CPUID traps to the hypervisor in a virtual machine and costs
// microseconds there.
bool CpuHasAvx2AndFma() {
    static const bool has = DetectAvx2AndFma();
    return has;
}

bool CpuHasAvx512() {
    static const bool has = DetectAvx512();
    return has;
}
