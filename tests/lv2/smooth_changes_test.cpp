// A control that moves while the audio plays must not click: on a constant
// signal, no frame may step further from its neighbour than the slowest of
// ramps allows, where a jump of the gain would step by a large part of the
// signal. Until the first move the output is the kernel's, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/host/test_table.h"
#include "tests/lv2/module_host.h"
#include "tests/lv2/running_reference.h"

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kFrames = 16384;
constexpr std::size_t kChangeAt = 8192;
constexpr float kLevel = 0.5f;
// A minute into the song, where the oscillator's phase f x n is far from 0:
// without a continuous phase, a small change of rate turns it by radians.
constexpr uint32_t kSongFrame = 60 * kRate;
// At most a few hundredths of the signal per millisecond: a ramp of 5 ms
// over the whole swing of one switch, plus the oscillator's own slope.
constexpr float kLargestStep = 0.01f;

struct ChangeCase : NamedCase {
    StoredPreset before;
    const char* symbol;
    float after;
};

class Lv2ControlChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(Lv2ControlChange, GlidesWithoutAStep) {
    const ChangeCase& c = GetParam();
    const Lv2Module module;
    const Sound input = Constant(2, kRate, kFrames, kLevel);
    Lv2Instance instance(module, kPluginVariants[1], kRate, true);
    SetControls(instance, c.before, kPluginVariants[1]);
    const std::vector<float> output =
        instance.Process(input, std::vector<uint32_t>{512}, kSeparateBuffers, [&](Lv2Instance& host, std::size_t frame) {
            if (frame == 0) host.QueuePosition(kSongFrame, 1.0f);
            if (frame == kChangeAt) host.SetControl(c.symbol, c.after);
        });

    const std::vector<float> kernel = RunningTremolo(input, c.before, kSongFrame);
    const auto changed = static_cast<std::ptrdiff_t>(2 * kChangeAt);
    EXPECT_TRUE(SameSamples({output.begin(), output.begin() + changed}, {kernel.begin(), kernel.begin() + changed}));
    EXPECT_LE(LargestStep(output, 2), kLargestStep);
    // The change did reach the sound.
    EXPECT_FALSE(std::equal(output.begin() + changed, output.end(), kernel.begin() + changed));
}

constexpr StoredPreset kSlow{50, 80, 80, 200, 200, 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Controls, Lv2ControlChange,
    testing::Values(ChangeCase{{"LeftRateByAHundredth"}, kDefaultPreset, "LFrec", 9.01f},
                    ChangeCase{{"LeftRateSweep"}, kSlow, "LFrec", 8.0f},
                    ChangeCase{{"RightRate"}, kDefaultPreset, "RFrec", 3.5f},
                    ChangeCase{{"LeftVolume"}, kDefaultPreset, "VolL", 0.1f},
                    ChangeCase{{"RightVolume"}, kDefaultPreset, "VolR", 1.0f},
                    ChangeCase{{"DryLevel"}, kDefaultPreset, "DryOut", 1.0f},
                    ChangeCase{{"MuteDry"}, kDefaultPreset, "DisMain", 1.0f},
                    ChangeCase{{"InvertLeft"}, kDefaultPreset, "InvertL", 1.0f},
                    ChangeCase{{"InvertRight"}, kDefaultPreset, "InvertR", 1.0f},
                    ChangeCase{{"Bypass"}, kDefaultPreset, "enabled", 0.0f}),
    CaseName());

// The bypass fades to the input itself, and back to the tremolo.
TEST(Lv2Bypass, FadesToTheInputAndBack) {
    const Lv2Module module;
    const Sound input = Noise(2, kRate, kFrames, 0.9f);
    Lv2Instance instance(module, kPluginVariants[1], kRate);
    const auto frames = [](std::size_t frame) { return static_cast<std::ptrdiff_t>(2 * frame); };
    const std::vector<float> output =
        instance.Process(input, std::vector<uint32_t>{256}, kSeparateBuffers, [](Lv2Instance& host, std::size_t frame) {
            if (frame == 4096) host.SetControl("enabled", 0.0f);
            if (frame == 8192) host.SetControl("enabled", 1.0f);
        });
    // Long after the fade, bypassed: the input's own samples.
    EXPECT_TRUE(SameSamples({output.begin() + frames(6000), output.begin() + frames(8192)},
                            {input.samples.begin() + frames(6000), input.samples.begin() + frames(8192)}));
    const std::vector<float> kernel = RunningTremolo(input, kDefaultPreset);
    EXPECT_TRUE(SameSamples({output.begin(), output.begin() + frames(4096)},
                            {kernel.begin(), kernel.begin() + frames(4096)}));
    // And on again: the tremolo, which never stopped underneath.
    EXPECT_TRUE(SameSamples({output.begin() + frames(10000), output.end()}, {kernel.begin() + frames(10000), kernel.end()}));
}

}  // namespace
