// The kernel for processors with AVX2: four lanes in one 256-bit register.
// Compiled with -mavx2 -mfma and run only where CpuHasAvx2AndFma() says so;
// -ffp-contract=off keeps the compiler from fusing anything of its own.
#include <immintrin.h>

#include "dsp/tremolo_kernel_isa.h"
#include "dsp/tremolo_kernel_lanes.h"

namespace {

struct Avx2 {
    static constexpr int kWidth = 4;
    using Types = cosine_lanes::VectorTypes<kWidth>;

    template <class Mask>
    [[gnu::always_inline]] static int SignBits(Mask m) { return _mm256_movemask_pd(reinterpret_cast<__m256d>(m)); }

    [[gnu::always_inline]] static Types::Doubles ToDoubles(Types::Floats f) {
        return reinterpret_cast<Types::Doubles>(_mm256_cvtps_pd(reinterpret_cast<__m128>(f)));
    }
    [[gnu::always_inline]] static Types::Floats ToFloats(Types::Doubles d) {
        return reinterpret_cast<Types::Floats>(_mm256_cvtpd_ps(reinterpret_cast<__m256d>(d)));
    }

    // a / b rounded to nearest, for whole numbers 0 <= a, b < 2^32 with
    // reciprocal = 1 / b rounded: q = a * reciprocal lies within 2 units
    // in the last place of a / b, the fused a - b * q is exact, and
    // q + (a - b * q) * reciprocal, before its one rounding, differs from
    // a / b by at most 2^-52 units. a / b lies further than 2^-34 units
    // from a point halfway between doubles, since a / b = n / 2^k with odd
    // n of 54 bits would need a >= n > 2^32: it rounds as a / b does.
    [[gnu::always_inline]] static Types::Doubles Quotient(Types::Doubles a, Types::Doubles b,
                                                          Types::Doubles reciprocal) {
        const __m256d q = _mm256_mul_pd(reinterpret_cast<__m256d>(a), reinterpret_cast<__m256d>(reciprocal));
        const __m256d rest = _mm256_fnmadd_pd(q, reinterpret_cast<__m256d>(b), reinterpret_cast<__m256d>(a));
        return reinterpret_cast<Types::Doubles>(_mm256_fmadd_pd(rest, reinterpret_cast<__m256d>(reciprocal), q));
    }

    // One instruction instead of two, with the same result.
    [[gnu::always_inline]] static Types::Doubles LessExact(Types::Doubles a, Types::Doubles n, Types::Doubles piece) {
        return reinterpret_cast<Types::Doubles>(_mm256_fnmadd_pd(
            reinterpret_cast<__m256d>(n), reinterpret_cast<__m256d>(piece), reinterpret_cast<__m256d>(a)));
    }

    [[gnu::always_inline]] static Types::Bits MultiplyLow32(Types::Bits a, Types::Bits b) {
        const __m256i product = _mm256_mul_epu32(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b));
        return reinterpret_cast<Types::Bits>(product);
    }
};

using Lanes = cosine_lanes::VectorLanes<Avx2>;

}  // namespace

constinit const LaneKernel kAvx2Kernel = tremolo_lanes::MakeLaneKernel<Lanes>();
