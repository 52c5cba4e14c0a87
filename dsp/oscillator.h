// The parts of the tremolo formula that the reference loop shares with the
// code beside the kernel that follows it (the LV2 glides): the oscillator's
// phase and gain, and the mute of the dry share. The vector code has its
// own forms of them, held to the reference's bits.
#pragma once

#include <cstdint>

#include "dsp/cosine.h"

// The oscillator's phase at `position` in cycles, not reduced to one: the
// position over the sample rate, times the frequency, in that order.
inline double OscillatorTurns(uint32_t position, uint32_t sampleRate, double frequency) {
    return static_cast<double>(position) / static_cast<double>(sampleRate) * frequency;
}

// The oscillator's gain at `phase` radians: the raised cosine, 1 at 0 and
// 0 at pi, never negative.
inline double OscillatorGainAt(double phase) {
    const double g = (Cosine(phase) + 1.0) * 0.5;
    return g < 0.0 ? -g : g;
}

// Mute dry: DisMain leaves the dry share out, whatever DryOut holds.
[[gnu::always_inline]] constexpr bool DryMuted(int32_t disMain) { return disMain != 0; }
