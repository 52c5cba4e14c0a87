#include "dsp/cosine.h"

#include <cmath>
#include <cstdint>

#include "dsp/cosine_lanes.h"

namespace {

// One double per lane: the cosine's steps as plain scalar code.
struct ScalarLane {
    using Doubles = double;
    using Bits = uint64_t;
    static constexpr bool kFused = false;
    static bool Any(bool m) { return m; }
    static bool All(bool m) { return m; }
    static uint64_t First(uint64_t bits) { return bits; }
    static uint64_t MultiplyLow32(uint64_t a, uint64_t b) { return (a & 0xFFFFFFFFu) * (b & 0xFFFFFFFFu); }
    static double ToDouble(uint64_t bits) { return static_cast<double>(bits); }
    static double LessExact(double a, double n, double piece) { return a - n * piece; }
};

}  // namespace

double Cosine(double x) {
    using namespace tremolo::dsp::cosine_lanes;
    const double a = std::fabs(x);
    if (a <= kPiOver4) return CosineKernel<ScalarLane>(a, 0.0);
    if (!(a < HUGE_VAL)) return x - x;  // NaN for infinity and NaN
    return CosineOfReduced<ScalarLane>(a < kMediumLimit ? ReduceMedium<ScalarLane>(a)
                                                       : ReduceLarge<ScalarLane>(a, WindowFor<ScalarLane>(a)));
}
