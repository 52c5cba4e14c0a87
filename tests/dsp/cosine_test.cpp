#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "dsp/cosine.h"

namespace {

// Faithful rounding: no double lies strictly between the result and the
// true value, measured against the platform's extended-precision cosine.
void ExpectFaithful(double x) {
    const long double exact = std::cos(static_cast<long double>(x));
    const double result = Cosine(x);
    const double toward = static_cast<double>(exact) >= result ? HUGE_VAL : -HUGE_VAL;
    const double next = std::nextafter(result, toward);
    ASSERT_LE(std::fabs(static_cast<long double>(result) - exact), std::fabs(static_cast<long double>(next) - result))
        << std::hexfloat << "x = " << x << " gives " << result << ", true value " << static_cast<double>(exact);
}

bool ExtendedReferenceAvailable() {
    // The Windows runtime's long double cosine is not accurate enough to
    // judge ours; the comparison of targets covers that build instead.
#if defined(_WIN32)
    return false;
#else
    return std::numeric_limits<long double>::digits >= 64;
#endif
}

TEST(Cosine, FaithfulOverEveryRangeOfArguments) {
    if (!ExtendedReferenceAvailable()) GTEST_SKIP() << "no accurate long double cosine here";
    const double ranges[][2] = {{0, 0.785}, {0.785, 10}, {10, 1e4}, {1e4, 1.6e6}, {1.6e6, 1.7e6},
                                {1.7e6, 1e9}, {1e9, 1e13}, {1e13, 1e18}, {1e18, 1e300}};
    std::mt19937_64 random(20261223);
    for (const auto& range : ranges) {
        SCOPED_TRACE(range[1]);
        // Uniform in the logarithm, so that every exponent in the range is hit.
        std::uniform_real_distribution<double> logarithm(std::log(range[0] + 1e-300), std::log(range[1]));
        for (int i = 0; i < 20000; ++i) {
            const double x = std::exp(logarithm(random));
            ExpectFaithful(x);
            ExpectFaithful(-x);
        }
    }
}

TEST(Cosine, HardCases) {
    if (!ExtendedReferenceAvailable()) GTEST_SKIP() << "no accurate long double cosine here";
    const double cases[] = {
        0.0, 1e-300, 0x1p-1074, 0.785398163397448279, 1.5707963267948966, 3.141592653589793,
        4.71238898038469, 6.283185307179586, 1e22, 0x1.fffffffffffffp1023,
        0x1.6ac5b262ca1ffp+849,   // close to a multiple of pi/2
        0x1.921fb54442d18p+20,    // where the reductions meet
        0x1.921fb54442d17p+20, 0x1.921fb54442d19p+20, 1647099.3291652855,
    };
    for (double x : cases) ExpectFaithful(x);
}

TEST(Cosine, NotANumberForInfinityAndNaN) {
    EXPECT_TRUE(std::isnan(Cosine(HUGE_VAL)));
    EXPECT_TRUE(std::isnan(Cosine(-HUGE_VAL)));
    EXPECT_TRUE(std::isnan(Cosine(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(Cosine(0.0), 1.0);
    EXPECT_EQ(Cosine(-0.0), 1.0);
}

}  // namespace
