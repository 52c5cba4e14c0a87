// One plug-in instance's sound: the kernel for as long as every control has
// kept its value since the oscillator's origin (activation, or the last jump
// of the host's timeline), so that the output is the library's bit for bit;
// from the first change on, the gliding tremolo, which does not click.
// Reads all inputs of a piece before it writes any output, so any of the
// buffers may be the same.
#pragma once

#include <array>
#include <cstdint>

#include "lv2/gliding_tremolo.h"
#include "plugin/effect_settings.h"

class TremoloProcessor {
public:
    // The kernel's CPU dispatch is taken here, not in the first run.
    TremoloProcessor(uint32_t channels, uint32_t sampleRate);

    EffectSettings& Record() { return record_; }
    uint32_t Position() const { return position_; }

    // Activation: the oscillator starts over at position 0, and the next
    // parameters and switch are taken as they are, without a glide.
    void Restart();
    // The host's timeline jumped: the oscillator goes to `position`, where
    // the kernel takes over again.
    void Relocate(uint32_t position);
    // The record's parameters have just been rewritten.
    void ParametersChanged();
    // The bypass switch: off fades to the unprocessed input.
    void SetEnabled(bool enabled);

    void Process(const float* const* inputs, float* const* outputs, uint32_t frames);

private:
    static constexpr uint32_t kMaxChannels = 2;
    static constexpr uint32_t kPieceFrames = 1024;
    using Piece = std::array<std::array<float, kPieceFrames>, kMaxChannels>;

    void ProcessPiece(const float* const* inputs, float* const* outputs, uint32_t done, uint32_t frames);
    void Modulate(uint32_t frames);
    void Mix(float* const* outputs, uint32_t done, uint32_t frames);
    void LeaveKernel();

    uint32_t channels_;
    uint32_t rampFrames_;
    EffectSettings record_{};
    uint32_t position_ = 0;  // the oscillator's frame, wrapping like the kernel's
    bool onKernel_ = true;
    bool adopting_ = true;  // the next changes come from activation, not from a person
    std::array<ChannelLevels, kMaxChannels> levels_{};
    std::array<GlidingChannel, kMaxChannels> gliding_;
    Ramp wetShare_;
    Piece dry_{}, wet_{};
};
