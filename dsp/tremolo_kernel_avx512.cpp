// The kernel for processors with AVX-512: eight lanes in one 512-bit
// register. Compiled with -mavx512f -mavx512dq and run only where
// CpuHasAvx512() says so; -ffp-contract=off keeps the compiler from fusing
// anything of its own.
#include <immintrin.h>

#include "dsp/tremolo_kernel_isa.h"
#include "dsp/tremolo_kernel_lanes.h"

namespace {

struct Avx512 {
    static constexpr int kWidth = 8;
    static constexpr bool kFused = true;
    using Types = tremolo::dsp::cosine_lanes::VectorTypes<kWidth>;
    using D = Types::Doubles;

    template <class Mask>
    [[gnu::always_inline]] static int SignBits(Mask m) { return _mm512_movepi64_mask(reinterpret_cast<__m512i>(m)); }

    // Eight floats fill eight doubles, so the vector extensions convert
    // (the intrinsics start from an undefined register, which warns).
    [[gnu::always_inline]] static D ToDoubles(Types::Floats f) { return __builtin_convertvector(f, D); }
    [[gnu::always_inline]] static Types::Floats ToFloats(D d) { return __builtin_convertvector(d, Types::Floats); }

    [[gnu::always_inline]] static D WholeToDoubles(Types::Bits bits) {
        return __builtin_convertvector(bits, D);
    }

    [[gnu::always_inline]] static D MultiplyAdd(D a, D b, D c) {
        return reinterpret_cast<D>(_mm512_fmadd_pd(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                                                   reinterpret_cast<__m512d>(c)));
    }
    [[gnu::always_inline]] static D NegatedMultiplyAdd(D a, D b, D c) {
        return reinterpret_cast<D>(_mm512_fnmadd_pd(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                                                    reinterpret_cast<__m512d>(c)));
    }

    // Every lane selected: the same instruction as the plain form, which
    // would start from an undefined register.
    [[gnu::always_inline]] static Types::Bits MultiplyLow32(Types::Bits a, Types::Bits b) {
        constexpr __mmask8 kEveryLane = 0xFF;
        const __m512i product =
            _mm512_maskz_mul_epu32(kEveryLane, reinterpret_cast<__m512i>(a), reinterpret_cast<__m512i>(b));
        return reinterpret_cast<Types::Bits>(product);
    }
};

using Lanes = tremolo::dsp::cosine_lanes::VectorLanes<Avx512>;

}  // namespace

constinit const LaneKernel kAvx512Kernel = tremolo::dsp::kernel_lanes::MakeLaneKernel<Lanes>();
