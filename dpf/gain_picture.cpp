/*
 * Works out the gain curve from a snapshot of the settings and keeps no state between calls.
 * PictureSettingsOf fills the snapshot from the parameter array; PictureSpan gives the width,
 * PlaceAcross turns a share of it into a place, and PictureGain maps that place to a factor
 * through PictureTurns and PictureLevels. Synced() decides whether places and spans count in beats
 * or seconds, so one snapshot must serve a whole picture.
 */
#include "dpf/gain_picture.h"

#include <algorithm>
#include <cmath>

#include "dpf/daw_values.h"
#include "dsp/oscillator.h"
#include "dsp/tremolo_kernel.h"
#include "lv2/control_values.h"
#include "lv2/linked_channels.h"
#include "lv2/tempo_sync.h"

namespace tremolo::dpf {

namespace {

constexpr double kCyclesShown = 3.0;

double BeatsPerCycleShown(const PictureSettings& settings, uint32_t channel) {
    return BeatsPerCycle(NoteOfChannel(settings.options.notes, settings.record, channel), settings.metre);
}

}  // namespace

PictureSettings PictureSettingsOf(const PluginVariant& variant, const std::array<float, kMaxDawParameters>& values) {
    PictureSettings settings;
    std::array<const float*, kMaxControlPorts> controls{};
    for (uint32_t i = 0; i < variant.controls.size(); ++i) controls[i] = &values[i];
    ControlReader(variant).Read(controls, settings.record);
    settings.options = DawProcessorOptions(variant, values.data());
    // Position 0, the song's start, counts as known; -1 does not.
    settings.tempoKnown = values[DawOutputIndex(variant, DawOutput::Beats)] >= 0.0f;
    settings.metre.beatsPerBar = values[DawOutputIndex(variant, DawOutput::BeatsPerBar)];
    settings.metre.beatUnit = values[DawOutputIndex(variant, DawOutput::BeatUnit)];
    return settings;
}

ChannelLevels PictureLevels(const PictureSettings& settings, uint32_t channel) {
    return LevelsOf(WithChannelsLinked(settings.record), channel);
}

double PictureTurns(const PictureSettings& settings, uint32_t channel, const TimelinePlace& place) {
    const double turns = settings.Synced()
                             ? place.beats / BeatsPerCycleShown(settings, channel)
                             : place.seconds * PictureLevels(settings, channel).frequency;
    return OffsetTurns(turns, settings.options.phaseDegrees, channel);
}

double PictureGain(const PictureSettings& settings, uint32_t channel, const TimelinePlace& place) {
    const ChannelLevels levels = PictureLevels(settings, channel);
    // Turns become radians here. An oscillator gain of 0.5 with volume 0.8, dry 0.2 and sign -1
    // gives -0.6.
    const double gain = OscillatorGainAt(PictureTurns(settings, channel, place) * 2.0 * kPi);
    return levels.sign * (levels.volume * gain + levels.dry);
}

double PictureSpan(const PictureSettings& settings, uint32_t channels) {
    double longest = 0.0;
    for (uint32_t c = 0; c < channels; ++c) {
        const double cycle =
            settings.Synced() ? BeatsPerCycleShown(settings, c) : 1.0 / PictureLevels(settings, c).frequency;
        // A rate of 0 makes an infinite cycle, which is left out; with no finite cycle the span
        // falls back to 1. Rates of 2 and 0.5 Hz give cycles of 0.5 and 2 s, so a span of 6 s.
        if (std::isfinite(cycle)) longest = std::max(longest, cycle);
    }
    return longest > 0.0 ? kCyclesShown * longest : 1.0;
}

TimelinePlace PlaceAcross(const PictureSettings& settings, double start, double span, double share) {
    const double at = start + share * span;
    // Just the axis that PictureTurns will read is filled; the other stays 0.
    return settings.Synced() ? TimelinePlace{0.0, at} : TimelinePlace{at, 0.0};
}

}  // namespace tremolo::dpf
