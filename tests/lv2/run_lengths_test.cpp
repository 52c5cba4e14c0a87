// The oscillator runs on across runs of any length: every output sample is
// the effect's formula at the frame's count since activation, whatever run
// lengths the host picks.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "lv2/running_position.h"
#include "tests/host/expected_output.h"
#include "tests/host/test_table.h"
#include "tests/lv2/module_host.h"
#include "tests/lv2/preset_controls.h"
#include "tests/lv2/running_reference.h"

namespace {

constexpr sf_count_t kFrames = 20000;

struct RunLengthCase : NamedCase {
    int channels;
    int sampleRate;
    std::vector<uint32_t> runLengths;  // repeated until the input is used up
};

class Lv2RunLengths : public testing::TestWithParam<RunLengthCase> {
protected:
    const Lv2Module module;
};

constexpr StoredPreset kSettings{33, 70, 25, 370, 4750, 0, 1, 0, 0};

// Activating again restarts the oscillator, so the second pass, done in
// place, must give the same samples as the first.
TEST_P(Lv2RunLengths, KeepTheOscillatorRunning) {
    const RunLengthCase& c = GetParam();
    const Sound input = Noise(c.channels, c.sampleRate, kFrames, 0.9f);
    Lv2Instance instance(module, kPluginVariants[c.channels - 1], c.sampleRate);
    SetControls(instance, kSettings, kPluginVariants[c.channels - 1]);
    const std::vector<float> expected = RunningTremolo(input, kSettings);

    EXPECT_TRUE(SameSamples(instance.Process(input, c.runLengths), expected));
    EXPECT_TRUE(SameSamples(instance.Process(input, c.runLengths, kInPlace), expected)) << "in place, after reactivation";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lv2RunLengths,
    testing::Values(RunLengthCase{{"MonoOneFrame"}, 1, 44100, {1}},
                    RunLengthCase{{"StereoPowerOfTwo"}, 2, 48000, {512}},
                    RunLengthCase{{"StereoConstantOdd"}, 2, 44100, {1000}},
                    RunLengthCase{{"MonoMixed"}, 1, 44100, {1, 4095, 3, 8192, 777, 64}},
                    RunLengthCase{{"StereoPrimes"}, 2, 22050, {7, 13, 4099, 2}},
                    RunLengthCase{{"StereoWholeInput"}, 2, 96000, {static_cast<uint32_t>(kFrames)}}),
    CaseName());

// Controls are read at every run; one that moved must not be missed.
TEST(Lv2Controls, ReachTheAudioOnceMoved) {
    const Lv2Module module;
    const Sound input = Noise(2, 44100, kFrames, 0.9f);
    Lv2Instance instance(module, kPluginVariants[1], 44100);
    const StoredPreset presets[] = {kSettings, kDefaultPreset, {0, 100, 5, 10000, 10, 1, 0, 1, 1}};
    for (const StoredPreset& preset : presets) {
        SCOPED_TRACE(testing::Message() << "VolL " << preset.volL << ", LFrec " << preset.lFrec);
        SetControls(instance, preset, kPluginVariants[1]);
        EXPECT_TRUE(SameSamples(instance.Process(input, std::vector<uint32_t>{256}), RunningTremolo(input, preset)));
    }
}

TEST(Lv2Instantiation, RefusesSampleRatesTheRecordCannotHold) {
    const Lv2Module module;
    for (const double rate : {0.0, -44100.0, std::nan(""), 5e9}) {
        SCOPED_TRACE(rate);
        EXPECT_THROW(Lv2Instance(module, kPluginVariants[0], rate), std::runtime_error);
    }
}

// A run's pieces must each start at a multiple of their length (so that the
// kernel's BlockIndex x length lands on the running position), fill the
// run exactly and stay few.
TEST(RunPieces, StartAtMultiplesOfTheirLength) {
    const uint32_t positions[] = {0, 1, 2, 3, 1000, 4096, 4097, 65535, 0x80000000u, 0xFFFFFFFFu};
    const uint32_t runs[] = {1, 2, 3, 64, 1000, 4096, 4099, 1u << 20};
    for (const uint32_t start : positions)
        for (const uint32_t frames : runs) {
            SCOPED_TRACE(testing::Message() << "run of " << frames << " at " << start);
            uint32_t position = start, pieces = 0;
            for (uint32_t left = frames; left > 0; ++pieces) {
                const uint32_t length = PieceLength(position, left);
                ASSERT_GE(length, 1u);
                ASSERT_LE(length, left);
                ASSERT_EQ(position % length, 0u);
                position += length;
                left -= length;
            }
            EXPECT_LE(pieces, 2u * std::bit_width(frames));
        }
}

}  // namespace
