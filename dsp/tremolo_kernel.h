// The tremolo itself: one block rewritten in place.
#pragma once

#include <cstdint>

#include "plugin/effect_settings.h"

inline constexpr double kPi = 3.141592653589793;

// Multiplies each channel of a mono or stereo block by its raised-cosine
// oscillator and gain, adds the dry share and applies the negate flag.
// Position of frame j is BlockIndex x frames + j; BlockIndex advances by one.
// Blocks of more than two channels are left untouched, BlockIndex included.
// Parameters are read afresh for every vector of samples (eight with
// AVX-512, four with AVX2, two with SSE2; the frequencies once per block),
// since the settings window may change them meanwhile. Where the two
// frequencies are the same double, one oscillator serves both channels.
// Vector code for the processor at hand, with the output bits of
// ApplyTremoloReference.
void ApplyTremolo(StreamBuffer& block, uint32_t frames, EffectSettings& settings);

// The same, sample by sample, parameters read for every sample: the
// definition that the vector code is held to.
void ApplyTremoloReference(StreamBuffer& block, uint32_t frames, EffectSettings& settings);
