// The window's picture of the effect: the gain by which each channel's
// output follows its input, as the processor makes it, at a place on the
// timeline. Platform-free, so that a test holds it to the processor's
// output.
#pragma once

#include <array>
#include <cstdint>

#include "dpf/parameter_layout.h"
#include "lv2/gliding_tremolo.h"
#include "lv2/processor_controls.h"
#include "lv2/tempo_sync.h"
#include "plugin/effect_settings.h"

namespace tremolo::dpf {

// What the picture is drawn from: the parameters as the host set them.
struct PictureSettings {
    EffectSettings record{};
    ProcessorOptions options;
    bool tempoKnown = true;  // the host has given a tempo: without one, sync waits
    // The metre the song's beats count in; the picture, drawn in beats,
    // needs no beats per minute.
    Tempo metre;
    bool Synced() const { return options.sync && tempoKnown; }
};

// The DAW parameters' values (indexed as the plug-in's) as the window
// keeps them, the record's in its units (ToRecordControl), read as the
// plug-in reads them; the song's position is negative until the host gives
// a tempo, and its metre is among the plug-in's outputs.
PictureSettings PictureSettingsOf(const PluginVariant& variant, const std::array<float, kMaxDawParameters>& values);

// A place on the timeline: seconds since the oscillators' origin, and the
// song's position in beats, which a synced oscillator follows.
struct TimelinePlace {
    double seconds = 0.0;
    double beats = 0.0;
};

// The channel's volume, dry share and sign as the processor takes them.
ChannelLevels PictureLevels(const PictureSettings& settings, uint32_t channel);

// The oscillator's phase in cycles, the right channel's offset included.
double PictureTurns(const PictureSettings& settings, uint32_t channel, const TimelinePlace& place);

// The factor of the input at `place`: negative while the channel is inverted.
double PictureGain(const PictureSettings& settings, uint32_t channel, const TimelinePlace& place);

// The picture's width: a few cycles of the slowest oscillator, in seconds
// or, while synced, in beats.
double PictureSpan(const PictureSettings& settings, uint32_t channels);

// The place `share` (0 to 1) across a picture that starts at `start`
// (seconds or beats as the span) and lasts `span`.
TimelinePlace PlaceAcross(const PictureSettings& settings, double start, double span, double share);

}  // namespace tremolo::dpf
