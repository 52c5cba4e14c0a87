// Ardour 7 headless (its Lua session tool) exporting the stereo plug-in in
// sync from a session at a tempo (ardour_export.lua): every bar begins at
// the same phase at 90 and at 173 BPM, the right channel 90 degrees ahead,
// and two exports of one range are the same samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/lv2/ardour_session.h"
#include "tests/lv2/oscillator_phase.h"

namespace {

constexpr int kRate = 48000;

double FramesPerBar(double bpm) { return 4.0 * 60.0 / bpm * kRate; }

std::optional<std::vector<std::vector<float>>> Export(double bpm, int64_t from, int64_t to) {
    const ArdourScript script{
        TREMOLO_ARDOUR_SCRIPT, {"LV2_PATH=" TREMOLO_LV2_PATH, "TREMOLO_BPM=" + std::to_string(bpm)}, {}};
    const auto heard = ExportWithArdour(script, from, to);
    if (!heard) return std::nullopt;
    return heard->channels;
}

class ArdourExport : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string reason = ArdourUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    }
};

// Ardour gives the song's position in ticks of 1/1920 beat; the kernel's
// whole positions add half a frame at most.
TEST_F(ArdourExport, BarsBeginAtOnePhaseAtTwoTemposAndExportsRepeat) {
    for (const double bpm : {90.0, 173.0}) {
        SCOPED_TRACE(testing::Message() << bpm << " BPM");
        const double bar = FramesPerBar(bpm), beatsPerFrame = bpm / 60.0 / kRate;
        const auto from = static_cast<int64_t>(0.37 * bar), to = static_cast<int64_t>(2.2 * bar);
        const auto heard = Export(bpm, from, to);
        ASSERT_TRUE(heard) << "no export in three tries";
        const double tolerance = 360.0 / 1920 + 180.0 * beatsPerFrame;
        for (const int line : {1, 2}) {
            const double at = line * bar - static_cast<double>(from);
            std::vector<double> phases;
            for (const std::vector<float>& channel : *heard)
                phases.push_back(
                    OscillatorPhaseAt(channel, at, beatsPerFrame, *std::max_element(channel.begin(), channel.end())));
            RecordProperty("phase_at_bar_" + std::to_string(line + 1) + "_" + std::to_string(static_cast<int>(bpm)) +
                               "_bpm",
                           std::to_string(phases[0]) + " " + std::to_string(phases[1]));
            EXPECT_NEAR(phases[0], 0.0, tolerance);
            EXPECT_NEAR(phases[1], 90.0, tolerance);
        }
        if (bpm == 173.0) {
            const auto again = Export(bpm, from, to);
            ASSERT_TRUE(again);
            EXPECT_TRUE(*again == *heard);
        }
    }
}

}  // namespace
