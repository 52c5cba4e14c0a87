#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include "tests/dsp/kernel_comparison.h"
#include "tests/dsp/path_names.h"

namespace {

using KernelExactness = OnEachPath;

// Every combination of the values that steer the oscillator (rate,
// frequency, position), each with channel count, block length, gains, dry
// share and flags drawn from their own tables.
TEST_P(KernelExactness, SameOutputBitsAsTheReferenceLoop) {
    const uint32_t rates[] = {0, 1, 3, 8000, 11025, 44100, 48000, 96000, 192000, 768000, 0xFFFFFFFFu};
    const double frequencies[] = {0.0,    0.01,     0.9885,      9.0,   33.3,   100.0,
                                  1000.0, 12345.67, 42949672.95, -9.0,  1e300,  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // Near 0, early in a stream, near 2^31, and up to and across the wrap.
    const uint32_t positions[] = {0, 12288, 1000000, 0x7FFFF830u, 0x80000000u, 0xFFFFF830u, 0xFFFFFFFFu};
    const uint32_t blockLengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 64, 333, 4095, 4096};
    const double nan = std::numeric_limits<double>::quiet_NaN(), infinity = std::numeric_limits<double>::infinity();
    const double gains[] = {0.0, -0.0, 0.8, 1.0, -0.5, 1.7, 1e30, -infinity, nan};
    const double dryShares[] = {0.5, 0.0, -0.0, -1.0, 2.5, infinity, nan};
    std::mt19937_64 pick(20240601);
    auto from = [&pick](const auto& table) { return table[pick() % std::size(table)]; };
    for (uint32_t rate : rates)
        for (double frequency : frequencies)
            for (uint32_t position : positions) {
                KernelCase c{};
                c.channels = 1 + pick() % 2;
                c.frames = from(blockLengths);
                c.firstPosition = position;
                c.sampleRate = rate;
                // Half the stereo cases with one rate for both channels.
                c.frequency[0] = frequency, c.frequency[1] = pick() % 2 ? frequency : from(frequencies);
                c.gain[0] = from(gains), c.gain[1] = from(gains);
                c.dryOut = from(dryShares);
                c.disMain = static_cast<int32_t>(pick() % 2);
                c.invert[0] = static_cast<int32_t>(pick() % 2), c.invert[1] = static_cast<int32_t>(pick() % 2);
                SCOPED_TRACE(Describe(c));
                const auto difference = CompareWithReference(GetParam(), c, pick());
                ASSERT_FALSE(difference.has_value()) << *difference;
            }
}

// Whole blocks of stereo before positions 2^31 and 2^32, where the phases
// mostly take the large reduction, at the ends of the rates and
// frequencies that streams and the settings window give.
TEST_P(KernelExactness, SameOutputBitsNearPositions2To31And2To32) {
    const uint32_t rates[] = {1, 3, 8000, 44100, 48000, 192000, 768000};
    const double frequencies[] = {0.1, 0.9885, 9.0, 33.3, 100.0};
    const uint32_t positions[] = {0x7FFFE000u, 0x7FFFF000u, 0x80000000u, 0xFFFFE000u, 0xFFFFF000u};
    std::mt19937_64 pick(2147483648);
    for (uint32_t rate : rates)
        for (double frequency : frequencies)
            for (uint32_t position : positions) {
                KernelCase c{};
                c.channels = 2;
                c.frames = 4096;
                c.firstPosition = position;
                c.sampleRate = rate;
                c.frequency[0] = frequency, c.frequency[1] = pick() % 2 ? frequency : frequency * 0.75;
                c.gain[0] = 0.8, c.gain[1] = 1.0;
                c.dryOut = 0.5;
                SCOPED_TRACE(Describe(c));
                const auto difference = CompareWithReference(GetParam(), c, pick());
                ASSERT_FALSE(difference.has_value()) << *difference;
            }
}

TEST_P(KernelExactness, SameOutputBitsForRandomCases) {
    std::mt19937_64 random(77);
    for (int i = 0; i < 300; ++i) {
        const KernelCase c = RandomCase(random);
        SCOPED_TRACE(Describe(c));
        const auto difference = CompareWithReference(GetParam(), c, random());
        ASSERT_FALSE(difference.has_value()) << *difference;
    }
}

// An output run goes on while the record holds the bits it loaded, and
// must end at a change of either half of a field: on i686 the halves are
// compared as words.
TEST_P(KernelExactness, OutputRunsEndAtAnyChangeOfBits) {
    const struct {
        uint64_t field, held;
        bool holds;
    } cases[] = {
        {0x3FE999999999999AULL, 0x3FE999999999999AULL, true},   // 0.8
        {0x3FF0000000000001ULL, 0x3FF0000000000000ULL, false},  // the low word
        {0x3FF0000080000000ULL, 0x3FF0000000000000ULL, false},  // the low word's top bit
        {0x3FF0000100000000ULL, 0x3FF0000000000000ULL, false},  // the high word
        {0x8000000000000000ULL, 0x0000000000000000ULL, false},  // -0 and +0
        {0x7FF8000000000001ULL, 0x7FF8000000000001ULL, true},   // one NaN
        {0x7FF8000000000001ULL, 0x7FF8000000000002ULL, false},  // two NaNs
        {0x0000000100000000ULL, 0x0000000000000001ULL, false},  // the words swapped
    };
    for (const auto& c : cases) {
        const double field = std::bit_cast<double>(c.field);
        EXPECT_EQ(StillHoldsBitsWith(GetParam(), field, std::bit_cast<double>(c.held)), c.holds)
            << std::hex << c.field << " against " << c.held;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, KernelExactness, testing::ValuesIn(kKernelPaths), PathName);

}  // namespace
