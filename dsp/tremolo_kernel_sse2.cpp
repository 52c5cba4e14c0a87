// The kernel for every processor of ours: SSE2, two lanes in a 128-bit
// register.
#include <emmintrin.h>

#include "dsp/tremolo_kernel_isa.h"
#include "dsp/tremolo_kernel_lanes.h"

namespace {

struct Sse2 {
    static constexpr int kWidth = 2;
    static constexpr bool kFused = false;
    using Types = tremolo::dsp::cosine_lanes::VectorTypes<kWidth>;

    template <class Mask>
    [[gnu::always_inline]] static int SignBits(Mask m) { return _mm_movemask_pd(reinterpret_cast<__m128d>(m)); }

    [[gnu::always_inline]] static Types::Doubles ToDoubles(Types::Floats f) {
        return reinterpret_cast<Types::Doubles>(_mm_cvtps_pd(reinterpret_cast<__m128>(f)));
    }
    [[gnu::always_inline]] static Types::Floats ToFloats(Types::Doubles d) {
        return reinterpret_cast<Types::Floats>(_mm_cvtpd_ps(reinterpret_cast<__m128d>(d)));
    }

    [[gnu::always_inline]] static Types::Bits MultiplyLow32(Types::Bits a, Types::Bits b) {
        const __m128i product = _mm_mul_epu32(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b));
        return reinterpret_cast<Types::Bits>(product);
    }
};

using Lanes = tremolo::dsp::cosine_lanes::VectorLanes<Sse2>;

}  // namespace

constinit const LaneKernel kSse2Kernel = tremolo::dsp::kernel_lanes::MakeLaneKernel<Lanes>();
