// The kernel for processors with AVX2: four lanes in one 256-bit register.
// Compiled with -mavx2 -mfma and run only where CpuHasAvx2AndFma() says so;
// -ffp-contract=off keeps the compiler from fusing anything of its own.
#include <immintrin.h>

#include "dsp/tremolo_kernel_isa.h"
#include "dsp/tremolo_kernel_lanes.h"

namespace {

struct Avx2 {
    static constexpr int kWidth = 4;
    static constexpr bool kFused = true;
    using Types = tremolo::dsp::cosine_lanes::VectorTypes<kWidth>;
    using D = Types::Doubles;

    template <class Mask>
    [[gnu::always_inline]] static int SignBits(Mask m) { return _mm256_movemask_pd(reinterpret_cast<__m256d>(m)); }

    [[gnu::always_inline]] static D ToDoubles(Types::Floats f) {
        return reinterpret_cast<D>(_mm256_cvtps_pd(reinterpret_cast<__m128>(f)));
    }
    [[gnu::always_inline]] static Types::Floats ToFloats(D d) {
        return reinterpret_cast<Types::Floats>(_mm256_cvtpd_ps(reinterpret_cast<__m256d>(d)));
    }

    [[gnu::always_inline]] static D MultiplyAdd(D a, D b, D c) {
        return reinterpret_cast<D>(_mm256_fmadd_pd(reinterpret_cast<__m256d>(a), reinterpret_cast<__m256d>(b),
                                                   reinterpret_cast<__m256d>(c)));
    }
    [[gnu::always_inline]] static D NegatedMultiplyAdd(D a, D b, D c) {
        return reinterpret_cast<D>(_mm256_fnmadd_pd(reinterpret_cast<__m256d>(a), reinterpret_cast<__m256d>(b),
                                                    reinterpret_cast<__m256d>(c)));
    }

    [[gnu::always_inline]] static Types::Bits MultiplyLow32(Types::Bits a, Types::Bits b) {
        const __m256i product = _mm256_mul_epu32(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b));
        return reinterpret_cast<Types::Bits>(product);
    }
};

using Lanes = tremolo::dsp::cosine_lanes::VectorLanes<Avx2>;

}  // namespace

constinit const LaneKernel kAvx2Kernel = tremolo::dsp::kernel_lanes::MakeLaneKernel<Lanes>();
