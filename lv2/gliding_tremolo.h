// The tremolo once a control has moved: the oscillator keeps its phase when
// the rate changes, and the gains glide to their new values over a few
// milliseconds, where the kernel would jump at the block's edge.
#pragma once

#include <cstdint>

#include "plugin/effect_settings.h"

// A value that moves to its target in a straight line over a set number of
// frames.
class Ramp {
public:
    void Snap(double value);
    void Aim(double target, uint32_t frames);
    // This frame's value; then one frame on.
    double Next();
    bool SettledAt(double value) const { return left_ == 0 && value_ == value; }
    bool Settled() const { return left_ == 0; }

private:
    double value_ = 0.0, target_ = 0.0, step_ = 0.0;
    uint32_t left_ = 0;
};

// What one channel's sound depends on, read from the record.
struct ChannelLevels {
    double frequency;
    double volume;  // of the modulated signal
    double dry;     // share of the unprocessed signal, zero while it is muted
    double sign;    // -1 while the channel is inverted
    bool operator==(const ChannelLevels&) const = default;
};

// The kernel's oscillator phase at `position`, in cycles from 0 to 1.
double KernelTurns(uint32_t position, uint32_t sampleRate, double frequency);

ChannelLevels LevelsOf(const EffectSettings& record, uint32_t channel);

class GlidingChannel {
public:
    // Takes over from the kernel at `position` with the kernel's phase there
    // (to within the rounding of a double) and its levels.
    void Start(const ChannelLevels& levels, uint32_t position, uint32_t sampleRate);
    // The rate from this frame on; the gains over `rampFrames`.
    void Aim(const ChannelLevels& levels, uint32_t rampFrames);
    // The oscillator moves to `turns` and runs at `frequency` from here on.
    void SetPhase(double turns, double frequency);
    void Process(float* samples, uint32_t frames, uint32_t sampleRate);
    // No value is still on its way.
    bool Settled() const { return volume_.Settled() && dry_.Settled() && sign_.Settled(); }
    double Turns() const { return turns_; }
    double Frequency() const { return frequency_; }

private:
    double turns_ = 0.0;  // the oscillator's phase, in cycles from 0 to 1
    double frequency_ = 0.0;
    Ramp volume_, dry_, sign_;
};
