// The outputs the plug-ins' windows draw from, as LV2 hosts read them after
// each run: where the oscillators stand in seconds, and the song's position
// in beats once the host has given a tempo, running on between the host's
// reports as the oscillators do (hosts report only when the transport
// changes), and the metre those beats count in.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/lv2/module_host.h"

namespace {

constexpr int kRate = 48000;

struct PositionCase {
    const char* name;
    uint32_t channels;
    // The host's one report, at the first run, if it gives any.
    std::optional<int64_t> frame;
    std::optional<Lv2Instance::BarPosition> bars;
    sf_count_t frames;  // then run in blocks of 256
    float seconds, beats;
    float beatsPerBar = 4, beatUnit = 4;  // the metre, 4/4 until a tempo gives one
};

const PositionCase kPositionCases[] = {
    {"no timeline", 2, std::nullopt, std::nullopt, 4800, 0.1f, kNoSongPosition},
    {"a frame but no tempo", 1, 96000, std::nullopt, 4800, 2.1f, kNoSongPosition},
    {"rolling at 120 BPM from bar 1", 2, 0, Lv2Instance::BarPosition{0, 0.0f, 120.0f}, 24000, 0.5f, 1.0f},
    {"rolling at 90 BPM from bar 3's second beat", 1, 96000, Lv2Instance::BarPosition{2, 1.0f, 90.0f}, 16000,
     112000.0f / kRate, 9.5f},
    {"rolling at 120 BPM in 6/8 from bar 2", 2, 0, Lv2Instance::BarPosition{1, 0.0f, 120.0f, 6, 8}, 24000, 0.5f,
     7.0f, 6, 8},
};

TEST(PositionOutputs, FollowTheOscillatorsAndTheSong) {
    const Lv2Module module;
    for (const PositionCase& test : kPositionCases) {
        SCOPED_TRACE(test.name);
        Lv2Instance instance(module, kPluginVariants[test.channels - 1], kRate, true);
        instance.ConnectPositions();
        const Sound input = Noise(static_cast<int>(test.channels), kRate, test.frames, 0.5f);
        instance.Process(input, std::vector<uint32_t>{256}, kSeparateBuffers, [&](Lv2Instance& host, std::size_t n) {
            if (n != 0 || !test.frame) return;
            if (test.bars)
                host.QueuePosition(*test.frame, 1.0f, *test.bars);
            else
                host.QueuePosition(*test.frame, 1.0f);
        });
        EXPECT_NEAR(instance.Position(DawOutput::Seconds), test.seconds, 1e-4f);
        EXPECT_NEAR(instance.Position(DawOutput::Beats), test.beats, 1e-4f);
        EXPECT_EQ(instance.Position(DawOutput::BeatsPerBar), test.beatsPerBar);
        EXPECT_EQ(instance.Position(DawOutput::BeatUnit), test.beatUnit);
    }
}

}  // namespace
