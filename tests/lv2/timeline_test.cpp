// With a host that sends its transport, the oscillator follows the
// timeline: a range renders the same samples however the song got there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "tests/lv2/module_host.h"
#include "tests/lv2/running_reference.h"

namespace {

constexpr int kRate = 48000;
constexpr StoredPreset kSettings{33, 70, 25, 370, 4750, 0, 1, 0, 0};

std::vector<float> Slice(const std::vector<float>& samples, std::size_t firstFrame, std::size_t frames) {
    const auto first = samples.begin() + static_cast<std::ptrdiff_t>(2 * firstFrame);
    return {first, first + static_cast<std::ptrdiff_t>(2 * frames)};
}

// A render that starts at the range; another that plays elsewhere first,
// moves a control and back, stops, then starts at the range: the same
// samples, the kernel's at the timeline's frames.
TEST(Lv2Timeline, TheSameRangeRendersTheSame) {
    const Lv2Module module;
    constexpr std::size_t kRange = 6000;
    constexpr int64_t kRangeStart = 1234567;
    const Sound range = Noise(2, kRate, kRange, 0.9f);
    Sound twice = range;
    twice.samples.insert(twice.samples.end(), range.samples.begin(), range.samples.end());
    Lv2Instance instance(module, kPluginVariants[1], kRate, true);
    SetControls(instance, kSettings, kPluginVariants[1]);

    const std::vector<float> direct =
        instance.Process(range, std::vector<uint32_t>{500}, kSeparateBuffers,
                         [](Lv2Instance& host, std::size_t frame) {
                             if (frame == 0) host.QueuePosition(kRangeStart, 1.0f);
                         });
    const std::vector<float> afterDetour =
        instance.Process(twice, std::vector<uint32_t>{500}, kSeparateBuffers,
                         [](Lv2Instance& host, std::size_t frame) {
                             if (frame == 0) host.QueuePosition(99, 1.0f);
                             if (frame == 1000) host.SetControl("LFrec", 20.0f);
                             if (frame == 3000) host.SetControl("LFrec", 3.7f);
                             if (frame == 5000) host.QueuePosition(99 + 5000, 0.0f);
                             if (frame == kRange) host.QueuePosition(kRangeStart, 1.0f);
                         });

    const std::vector<float> kernel = RunningTremolo(range, kSettings, kRangeStart);
    EXPECT_TRUE(SameSamples(direct, kernel));
    EXPECT_TRUE(SameSamples(Slice(afterDetour, kRange, kRange), kernel));
}

struct PositionCase {
    const char* name;
    uint32_t offset;     // into the second run of 512
    float speed;
    bool jumps;          // to frame 777000 at the offset
};

// The jump happens at the event's frame within the run, cross-fading over
// 5 ms from the oscillator before it; a transport that stands leaves the
// oscillator running on by itself.
TEST(Lv2Timeline, JumpsAtTheEventWhileRolling) {
    const Lv2Module module;
    const Sound input = Noise(2, kRate, 2048, 0.9f);
    constexpr std::size_t kFade = kRate / 200;
    const PositionCase cases[] = {{"at the run's start", 0, 1.0f, true},
                                  {"inside the run", 100, 1.0f, true},
                                  {"transport standing", 100, 0.0f, false}};
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Lv2Instance instance(module, kPluginVariants[1], kRate, true);
        SetControls(instance, kSettings, kPluginVariants[1]);
        const std::vector<float> output =
            instance.Process(input, std::vector<uint32_t>{512}, kSeparateBuffers,
                             [&](Lv2Instance& host, std::size_t frame) {
                                 if (frame == 512) host.QueuePosition(777000, c.speed, c.offset);
                             });
        const std::size_t jumpAt = 512 + c.offset;
        const std::vector<float> before = RunningTremolo(input, kSettings);
        const std::vector<float> after = RunningTremolo(input, kSettings, static_cast<uint32_t>(777000 - jumpAt));
        EXPECT_TRUE(SameSamples(Slice(output, 0, jumpAt + 1), Slice(before, 0, jumpAt + 1)));
        if (c.jumps) {
            EXPECT_NE(output[2 * (jumpAt + 1)], before[2 * (jumpAt + 1)]);
            EXPECT_TRUE(SameSamples(Slice(output, jumpAt + kFade, 2048 - jumpAt - kFade),
                                    Slice(after, jumpAt + kFade, 2048 - jumpAt - kFade)));
        } else {
            EXPECT_TRUE(SameSamples(output, before));
        }
    }
}

struct StartCase {
    const char* name;
    bool rollsFirst;                // else the first report is the stop
    int64_t standsAt;               // where the transport stops
    std::optional<int64_t> thenAt;  // a move while it stands
    bool fades;
};

// JACK moves a rolling transport (a loop, a locate) by standing it at the
// new place for a cycle while audio passes, as jalv reports it: speed 0
// there, then 1. The start from there is heard and cross-fades; a stop where
// it was, or where a return on stop puts it, then a move while it stands, as
// an export makes, starts exact; so does a start after a first report that
// stands, as a host gives it whose transport has not rolled yet.
TEST(Lv2Timeline, AStartIsHeardAfterAMoveWhileRolling) {
    const Lv2Module module;
    constexpr std::size_t kFrames = 4096, kStart = 3072, kFade = kRate / 200;
    constexpr int64_t kTo = 50000;
    constexpr StoredPreset kGainOnly{0, 100, 100, 900, 900, 0, 0, 1, 0};
    const Sound ones{2, kRate, std::vector<float>(2 * kFrames, 1.0f)};
    const double slope = 2 * 3.141592653589793 * 9.0 / kRate / 2;
    const StartCase cases[] = {{"a loop through JACK", true, kTo, std::nullopt, true},
                               {"a stop, then a locate", true, 1000 + 2048, 7777, false},
                               {"a stop that returns, then a locate", true, 1000, 7777, false},
                               {"a first report standing elsewhere", false, kTo, std::nullopt, false}};
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Lv2Instance instance(module, kPluginVariants[1], kRate, true);
        SetControls(instance, kGainOnly, kPluginVariants[1]);
        const std::vector<float> output =
            instance.Process(ones, std::vector<uint32_t>{512}, kSeparateBuffers,
                             [&](Lv2Instance& host, std::size_t frame) {
                                 if (frame == 0 && c.rollsFirst) host.QueuePosition(1000, 1.0f);
                                 if (frame == 2048) host.QueuePosition(c.standsAt, 0.0f);
                                 if (frame == 2560 && c.thenAt) host.QueuePosition(*c.thenAt, 0.0f);
                                 if (frame == kStart) host.QueuePosition(kTo, 1.0f);
                             });
        const std::vector<float> kernel = RunningTremolo(ones, kGainOnly, static_cast<uint32_t>(kTo - kStart));
        const std::size_t exactFrom = c.fades ? kStart + kFade : kStart;
        EXPECT_TRUE(SameSamples(Slice(output, exactFrom, kFrames - exactFrom), Slice(kernel, exactFrom, kFrames - exactFrom)));
        if (!c.fades) continue;
        double largest = 0;
        for (std::size_t i = 2 * (kStart - 1); i + 2 < 2 * (kStart + kFade); ++i)
            largest = std::max(largest, std::fabs(static_cast<double>(output[i + 2]) - output[i]));
        EXPECT_LT(largest, slope + 1.0 / kFade);
    }
}

}  // namespace
