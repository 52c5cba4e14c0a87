/*
 * Runs one channel's tremolo frame by frame, carrying phase, rate and gains over from block to
 * block. Start takes the phase for a sample position and snaps the gains, Aim then sets the rate
 * at once and lets the gains glide, and Process advances them all together by one frame per
 * sample.
 */
#include "lv2/gliding_tremolo.h"

#include <cmath>

#include "dsp/oscillator.h"
#include "dsp/tremolo_kernel.h"
#include "dsp/tremolo_kernel_fields.h"

void Ramp::Snap(double value) {
    value_ = target_ = value;
    left_ = 0;
}

void Ramp::Aim(double target, uint32_t frames) {
    // Aiming again at the same target leaves a running glide as it is, neither restarted nor
    // stretched.
    if (target == target_) return;
    target_ = target;
    left_ = frames;
    if (frames == 0) value_ = target;
    step_ = frames == 0 ? 0.0 : (target - value_) / frames;
}

double Ramp::Next() {
    const double value = value_;
    // The last step lands on the target itself, so rounding in step_ leaves no error. From 0 to 1
    // over 4 frames, Next returns 0, 0.25, 0.5, 0.75 and then 1.
    if (left_ > 0) value_ = --left_ == 0 ? target_ : value_ + step_;
    return value;
}

ChannelLevels LevelsOf(const EffectSettings& record, uint32_t channel) {
    const ChannelFields& fields = kChannelFields[channel];
    return {record.*fields.frequency, record.*fields.gain, DryMuted(record.DisMain) ? 0.0 : record.DryOut,
            record.*fields.negate != 0 ? -1.0 : 1.0};
}

double KernelTurns(uint32_t position, uint32_t sampleRate, double frequency) {
    const double turns = OscillatorTurns(position, sampleRate, frequency);
    return turns - std::floor(turns);
}

void GlidingChannel::Start(const ChannelLevels& levels, uint32_t position, uint32_t sampleRate) {
    turns_ = KernelTurns(position, sampleRate, levels.frequency);
    frequency_ = levels.frequency;
    volume_.Snap(levels.volume);
    dry_.Snap(levels.dry);
    sign_.Snap(levels.sign);
}

void GlidingChannel::Aim(const ChannelLevels& levels, uint32_t rampFrames) {
    frequency_ = levels.frequency;
    volume_.Aim(levels.volume, rampFrames);
    dry_.Aim(levels.dry, rampFrames);
    sign_.Aim(levels.sign, rampFrames);
}

void GlidingChannel::SetPhase(double turns, double frequency) {
    turns_ = turns - std::floor(turns);
    frequency_ = frequency;
}

void GlidingChannel::Process(float* samples, uint32_t frames, uint32_t sampleRate) {
    const double step = frequency_ / static_cast<double>(sampleRate);
    for (uint32_t j = 0; j < frames; ++j) {
        const double x = samples[j];
        const double g = OscillatorGainAt(turns_ * 2.0 * kPi);
        // The sign scales wet and dry together, so an inversion glides through zero.
        samples[j] = static_cast<float>(sign_.Next() * (volume_.Next() * (g * x) + dry_.Next() * x));
        turns_ += step;
        turns_ -= std::floor(turns_);
    }
}
