#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "dsp/cosine.h"
#include "tests/dsp/path_names.h"

namespace {

constexpr double kPiOver2 = 1.5707963267948966;
constexpr double kMediumLimit = 0x1p20 * kPiOver2;  // where Cosine changes its reduction

using Arguments = std::vector<double>;

// Runs of neighbouring doubles, as consecutive phases give them.
void AppendAround(Arguments& out, double centre, int each) {
    double x = centre;
    for (int i = 0; i < each; ++i) x = std::nextafter(x, 0.0);
    for (int i = 0; i < 2 * each; ++i, x = std::nextafter(x, HUGE_VAL)) out.push_back(x);
}

Arguments LogUniform(double low, double high, std::mt19937_64& random) {
    std::uniform_real_distribution<double> logarithm(std::log(low), std::log(high));
    Arguments out(40000);
    for (double& x : out) x = std::exp(logarithm(random));
    return out;
}

struct Family {
    const char* name;
    std::function<Arguments(std::mt19937_64&)> make;
};

const Family kFamilies[] = {
    {"below pi/4 and across it",
     [](std::mt19937_64& random) {
         Arguments out = LogUniform(1e-300, 0.785, random);
         AppendAround(out, 0x1.921fb54442d18p-1, 2000);
         return out;
     }},
    {"medium range", [](std::mt19937_64& random) { return LogUniform(0.785, kMediumLimit, random); }},
    {"next to multiples of pi/2, where the reduction cancels",
     [](std::mt19937_64& random) {
         Arguments out;
         for (int i = 0; i < 3000; ++i) AppendAround(out, double(random() % (1u << 20)) * kPiOver2, 4);
         // Among the closest to a multiple below the limit.
         AppendAround(out, 0x1.6c6cbc45dc8dep+7, 40);
         return out;
     }},
    {"just either side of where the reduction takes a finer piece of pi/2",
     [](std::mt19937_64& random) {
         // Lanes within x * 2^-16 of a multiple of pi/2 need the next piece;
         // those a little farther away do not, and share vectors with them.
         Arguments out;
         for (int i = 0; i < 50000; ++i) {
             const double multiple = double(1 + random() % (1u << 19)) * kPiOver2;
             const double reach = std::ldexp(1.0, std::ilogb(multiple) - 16);
             const double offset = reach * std::uniform_real_distribution<double>(0.25, 3.0)(random);
             out.push_back(random() % 2 ? multiple + offset : multiple - offset);
         }
         return out;
     }},
    {"across the change of reduction",
     [](std::mt19937_64&) {
         Arguments out;
         AppendAround(out, kMediumLimit, 3001);
         return out;
     }},
    {"large range", [](std::mt19937_64& random) { return LogUniform(kMediumLimit, 1e300, random); }},
    {"next to powers of two, mixing binades in a vector",
     [](std::mt19937_64&) {
         Arguments out;
         for (int e = 21; e < 1024; e += 7) AppendAround(out, std::ldexp(1.0, e), 5);
         AppendAround(out, std::numeric_limits<double>::max(), 9);
         return out;
     }},
    {"large and close to a multiple of pi/2",
     [](std::mt19937_64&) {
         Arguments out;
         AppendAround(out, 0x1.6ac5b262ca1ffp+849, 50);
         return out;
     }},
    {"negative", [](std::mt19937_64& random) {
         Arguments out = LogUniform(1e-3, 1e20, random);
         for (double& x : out) x = -x;
         return out;
     }},
    {"zeros, subnormals, infinities and NaNs",
     [](std::mt19937_64&) {
         const double special[] = {0.0, -0.0, 0x1p-1074, -0x1p-1060, std::numeric_limits<double>::min(),
                                   HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN(),
                                   -std::numeric_limits<double>::quiet_NaN(), 1.0, 1e6, 1e10};
         Arguments out;
         for (double a : special)
             for (double b : special) out.insert(out.end(), {a, b, b, a, 2.5});
         return out;
     }},
};

// Every family's arguments once more, shuffled together, so that a vector
// holds lanes of different kinds.
Arguments Mixed(std::mt19937_64& random) {
    Arguments all;
    for (const Family& f : kFamilies) {
        const Arguments some = f.make(random);
        all.insert(all.end(), some.begin(), some.end());
    }
    std::shuffle(all.begin(), all.end(), random);
    return all;
}

void ExpectSameBitsAsCosine(KernelPath path, const Arguments& x) {
    std::vector<double> lanes(x.size());
    CosinesWith(path, x.data(), lanes.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint64_t>(lanes[i]), std::bit_cast<uint64_t>(Cosine(x[i])))
            << std::hexfloat << "cos(" << x[i] << ") = " << lanes[i] << ", Cosine gives " << Cosine(x[i]);
}

using CosineLanes = OnEachPath;

TEST_P(CosineLanes, SameBitsAsCosineInEveryRange) {
    std::mt19937_64 random(1234);
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        ExpectSameBitsAsCosine(GetParam(), f.make(random));
    }
    SCOPED_TRACE("all kinds mixed");
    ExpectSameBitsAsCosine(GetParam(), Mixed(random));
}

TEST_P(CosineLanes, CountsThatAreNotWholeVectors) {
    const Arguments x = {0.5, 2e6, 3.0, HUGE_VAL, -7.0, 1e-9, 40.0};
    for (std::size_t count = 0; count <= x.size(); ++count) {
        SCOPED_TRACE(count);
        std::vector<double> lanes(x.size() + 1, -2.0);
        CosinesWith(GetParam(), x.data(), lanes.data(), count);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(std::bit_cast<uint64_t>(lanes[i]), std::bit_cast<uint64_t>(Cosine(x[i]))) << i;
        for (std::size_t i = count; i < lanes.size(); ++i) EXPECT_EQ(lanes[i], -2.0) << "written past the end at " << i;
    }
}

// Arguments in order, as a channel's phases come: whole chunks of them in one
// quadrant and binade, around a multiple of pi/2 where the reduction
// cancels (with one piece of pi/2 and, from 2^16 on, two), and across the
// edges of quadrants and binades.
Arguments InOrder(std::mt19937_64& random) {
    Arguments out;
    const auto appendRun = [&out](double from, double to) {
        constexpr int kRun = 1024;
        for (int k = 0; k < kRun; ++k) out.push_back(from + (to - from) * k / (kRun - 1));
    };
    for (int i = 0; i < 300; ++i) {
        const double multiple = double(1 + random() % (1u << 19)) * kPiOver2;
        const double reach = std::ldexp(1.0, std::ilogb(multiple) - 16);
        appendRun(multiple - 3 * reach, multiple + 3 * reach);
        appendRun(multiple + 0.3, multiple + 1.3);  // across the next quadrant's edge
    }
    for (int e = -3; e < 21; ++e) appendRun(std::ldexp(0.999, e), std::ldexp(1.001, e));
    // Past the medium range, as phases after about position 2^29 come. Steps
    // of s units in the last place make chunks of w lanes span (w - 1) s
    // units: just below 2^32 for chunks of 128, 256 and 512 lanes, where the
    // products follow from the first lane's, and just above, where they do
    // not; each within one binade, across a multiple of pi/2 and an odd
    // multiple of pi/4 (where the fraction's sign turns), and across the
    // binade's top.
    const auto appendSteps = [&out](double from, double unit, double step) {
        for (int k = 0; k < 1024; ++k) out.push_back(from + k * step * unit);
    };
    for (int e = 21; e < 42; e += 4) {
        const double unit = std::ldexp(1.0, e - 52);
        const double multiple = std::floor(std::ldexp(1.25, e) / kPiOver2) * kPiOver2;
        for (double lanes : {128.0, 256.0, 512.0})
            for (double step : {std::floor(0xFFFFFFFFp0 / (lanes - 1)), std::floor(0xFFFFFFFFp0 / (lanes - 1)) + 1}) {
                const double span = 1024 * step * unit;
                appendSteps(std::ldexp(1.25, e), unit, step);
                appendSteps(multiple - span / 2, unit, step);
                appendSteps(multiple + kPiOver2 / 2 - span / 2, unit, step);
                appendSteps(std::ldexp(2.0, e) - span / 2, unit, step);
            }
    }
    return out;
}

TEST_P(CosineLanes, SameBitsForArgumentsInOrder) {
    std::mt19937_64 random(99);
    const Arguments x = InOrder(random);
    ASSERT_TRUE(std::is_sorted(x.begin(), x.begin() + 1024));
    ExpectSameBitsAsCosine(GetParam(), x);
}

INSTANTIATE_TEST_SUITE_P(Paths, CosineLanes, testing::ValuesIn(kKernelPaths), PathName);

}  // namespace
