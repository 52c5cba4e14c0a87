// The window's picture against the processor the plug-ins run: on an input
// of ones the output is the gain, frame by frame.
#include "dpf/gain_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "dpf/daw_values.h"
#include "lv2/tremolo_processor.h"

namespace {

using tremolo::dpf::PictureGain;
using tremolo::dpf::PictureSettings;
using tremolo::dpf::PictureSettingsOf;
using tremolo::dpf::PictureSpan;
using tremolo::dpf::TimelinePlace;

constexpr const PluginVariant& kStereo = kPluginVariants[1];
constexpr uint32_t kRate = 48000;
constexpr Tempo kTempo{135, 4, 4};

struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, float>> values;  // DAW index, value in the record's units
    bool tempoGiven = true;
    Tempo tempo = kTempo;
};

// The parameters as the window has them, the plug-in's outputs included:
// the song's position at its start and the metre, once the host gives a
// tempo.
PictureSettings SettingsOf(const Case& c) {
    std::array<float, kMaxDawParameters> values{};
    for (uint32_t i = 0; i < DawParameterCount(kStereo); ++i)
        values[i] = ToRecordControl(kStereo, i, DawDefaultValue(kStereo, i));
    if (c.tempoGiven) {
        values[DawOutputIndex(kStereo, DawOutput::Beats)] = 0.0f;
        values[DawOutputIndex(kStereo, DawOutput::BeatsPerBar)] = static_cast<float>(c.tempo.beatsPerBar);
        values[DawOutputIndex(kStereo, DawOutput::BeatUnit)] = static_cast<float>(c.tempo.beatUnit);
    }
    for (const auto& [index, value] : c.values) values[index] = value;
    return PictureSettingsOf(kStereo, values);
}

// The processor from activation, as the plug-in starts it, on `frames` ones.
std::array<std::vector<float>, 2> GainsOfProcessor(const PictureSettings& settings, const Case& c, uint32_t frames) {
    TremoloProcessor processor(2, kRate);
    processor.Restart();
    processor.Record() = settings.record;
    processor.Record().SampleRate = kRate;
    processor.ParametersChanged();
    processor.SetOptions(settings.options);
    processor.SetEnabled(true);
    TimelineReport report;
    report.jumpTo = 0;
    if (c.tempoGiven) {
        report.tempo = c.tempo;
        report.beats = 0.0;
    }
    processor.FollowTimeline(report);
    const std::vector<float> ones(frames, 1.0f);
    std::array<std::vector<float>, 2> out{std::vector<float>(frames), std::vector<float>(frames)};
    const float* inputs[] = {ones.data(), ones.data()};
    float* outputs[] = {out[0].data(), out[1].data()};
    processor.Process(inputs, outputs, frames);
    return out;
}

TEST(GainPicture, IsTheGainTheProcessorGives) {
    // Stereo indices: 0 DryOut, 1-2 volumes, 3-4 rates, 5-6 inverts, 7 mute
    // dry, 8 lock, 9 sync, 10-11 notes, 12 phase.
    const Case cases[] = {
        {"defaults", {}},
        {"rates, volumes and dry", {{0, 0.3f}, {1, 0.8f}, {2, 0.5f}, {3, 3.0f}, {4, 7.5f}}},
        {"mute dry, right inverted", {{0, 0.4f}, {7, 1.0f}, {6, 1.0f}, {4, 2.0f}}},
        {"phase offset", {{3, 4.0f}, {4, 4.0f}, {12, 90.0f}}},
        {"lock", {{8, 1.0f}, {1, 0.6f}, {2, 0.2f}, {3, 5.0f}, {4, 1.0f}}},
        {"sync, notes, phase", {{9, 1.0f}, {10, 10.0f}, {11, 4.0f}, {12, 180.0f}, {0, 0.2f}}},
        {"sync under the lock", {{9, 1.0f}, {8, 1.0f}, {10, 9.0f}, {11, 2.0f}, {12, 45.0f}}},
        {"sync without a tempo", {{9, 1.0f}, {10, 10.0f}, {3, 2.5f}, {12, 30.0f}}, false},
        // The beats count in the host's metre: a bar of 3/4 is three
        // quarters, one of 6/8 six eighths.
        {"sync in 3/4, a bar and a half note", {{9, 1.0f}, {10, 2.0f}, {11, 4.0f}, {12, 90.0f}}, true, {135, 3, 4}},
        {"sync in 6/8, a quarter and a dotted eighth", {{9, 1.0f}, {10, 7.0f}, {11, 9.0f}}, true, {135, 6, 8}},
        {"sync in 7/8, two bars under the lock", {{9, 1.0f}, {8, 1.0f}, {10, 1.0f}, {11, 13.0f}}, true, {135, 7, 8}},
    };
    constexpr uint32_t kFrames = kRate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureSettings settings = SettingsOf(c);
        const auto gains = GainsOfProcessor(settings, c, kFrames);
        for (uint32_t channel = 0; channel < 2; ++channel) {
            SCOPED_TRACE(channel);
            for (uint32_t frame = 0; frame < kFrames; frame += 97) {
                const double seconds = double(frame) / kRate;
                const TimelinePlace place{seconds, seconds * c.tempo.beatsPerMinute / 60.0};
                ASSERT_NEAR(PictureGain(settings, channel, place), gains[channel][frame], 2e-3) << "frame " << frame;
            }
        }
    }
}

// A few cycles of the slower oscillator, in seconds, or in beats while synced.
TEST(GainPicture, SpansCyclesOfTheSlowerOscillator) {
    EXPECT_DOUBLE_EQ(PictureSpan(SettingsOf({"free", {{3, 2.0f}, {4, 0.5f}}}), 2), 3 * 2.0);
    EXPECT_DOUBLE_EQ(PictureSpan(SettingsOf({"mono", {{3, 2.0f}, {4, 0.5f}}}), 1), 3 * 0.5);
    EXPECT_DOUBLE_EQ(PictureSpan(SettingsOf({"synced", {{9, 1.0f}, {10, 10.0f}, {11, 7.0f}}}), 2), 3 * 1.0);
}

// Synced, the picture pages by cycles that the host's metre measures: its
// pages turn at bar lines where the slower note lasts bars.
TEST(GainPicture, SpansBeatsOfTheHostsMetre) {
    const struct {
        Case c;
        double beats;
    } cases[] = {
        {{"1 bar of 3/4", {{9, 1.0f}, {10, 2.0f}, {11, 7.0f}}, true, {135, 3, 4}}, 3 * 3.0},
        {{"2 bars of 7/8", {{9, 1.0f}, {10, 1.0f}, {11, 10.0f}}, true, {135, 7, 8}}, 3 * 14.0},
        {{"a quarter in 6/8", {{9, 1.0f}, {10, 7.0f}, {11, 10.0f}}, true, {135, 6, 8}}, 3 * 2.0},
    };
    for (const auto& [c, beats] : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(PictureSpan(SettingsOf(c), 2), beats);
    }
}

}  // namespace
