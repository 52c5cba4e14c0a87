// One plug-in instance's sound, for any plug-in format. Wherever the
// controls stand still, the library's kernel runs, one position per frame
// for each channel's oscillator: since the oscillator's origin (activation,
// or the last jump of the host's timeline) with every control unchanged and
// sync off, that is the library's output bit for bit. A change moves to the
// gliding tremolo, which does not click, and back to the kernel once every
// glide has ended; an oscillator that must jump (a relocation while audio
// passes, a note value, the phase offset) cross-fades from the old one.
// Reads all inputs of a piece before it writes any output, so any of the
// buffers may be the same.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "lv2/gliding_tremolo.h"
#include "lv2/processor_controls.h"
#include "lv2/tempo_sync.h"
#include "plugin/effect_settings.h"

// What one report of the host's transport says.
struct TimelineReport {
    std::optional<uint32_t> jumpTo;  // the frame the oscillator must go to
    bool audible = false;  // the transport rolled up to here, or stood only where a move while rolling put it: a jump cross-fades
    std::optional<Tempo> tempo;
    std::optional<double> beats;  // the song's position at this frame, while it rolls
};

class TremoloProcessor {
public:
    // The kernel's CPU dispatch is taken here, not in the first run.
    TremoloProcessor(uint32_t channels, uint32_t sampleRate);

    EffectSettings& Record() { return record_; }
    // The frame the oscillators have reached on the timeline.
    uint32_t Position() const { return frame_; }
    uint32_t SampleRate() const { return sampleRate_; }
    // The song's position in beats at Position(), once the host has given a
    // tempo: what a synced oscillator follows.
    std::optional<double> SongBeats() const;
    // The last tempo the host gave, which holds while the transport stands.
    const std::optional<Tempo>& HeldTempo() const { return tempo_; }
    // True while the kernel makes the sound, with nothing on its way.
    bool OnKernel() const { return onKernel_ && !fading_; }

    // Activation: the oscillators start over at frame 0 and beat 0, and the
    // next parameters, options and switch are taken as they are, without a
    // glide.
    void Restart();
    // The record's parameters have just been rewritten.
    void ParametersChanged();
    void SetOptions(const ProcessorOptions& options);
    void FollowTimeline(const TimelineReport& report);
    // The bypass switch: off fades to the unprocessed input.
    void SetEnabled(bool enabled);

    void Process(const float* const* inputs, float* const* outputs, uint32_t frames);

private:
    static constexpr uint32_t kMaxChannels = 2;
    static constexpr uint32_t kPieceFrames = 1024;
    using Piece = std::array<std::array<float, kPieceFrames>, kMaxChannels>;

    bool Synced() const { return options_.sync && tempo_.has_value(); }
    EffectSettings SoundOf() const;
    double BeatsNow() const;
    double TargetTurns(uint32_t channel, const EffectSettings& sound) const;
    double CurrentTurns(uint32_t channel, uint32_t frame) const;
    void Retarget(bool snapLevels, bool mayFade, std::optional<uint32_t> from = std::nullopt);
    void StartFade(uint32_t frame);
    void TakeSound(const EffectSettings& sound);
    void ReturnToKernel();

    void ProcessPiece(const float* const* inputs, float* const* outputs, uint32_t done, uint32_t frames);
    void Modulate(uint32_t frames);
    void RunKernel(uint32_t frames);
    void FadeFromOld(uint32_t frames);
    void Mix(float* const* outputs, uint32_t done, uint32_t frames);
    void LeaveKernel();

    uint32_t channels_;
    uint32_t sampleRate_;
    uint32_t rampFrames_;
    EffectSettings record_{};  // the parameters as the host set them
    EffectSettings sound_{};   // as the sound takes them: synced rates, the right channel linked
    EffectSettings rightAsLeft_{};  // sound_ with the right channel's fields in the left's
    ProcessorOptions options_;
    std::optional<Tempo> tempo_;  // the last the host gave; it holds while the transport stands
    uint32_t anchorFrame_ = 0;
    double anchorBeats_ = 0.0;  // the song's position at anchorFrame_
    uint32_t frame_ = 0;
    // Each channel's kernel position is frame_ + shift, wrapping like it.
    std::array<uint32_t, kMaxChannels> shifts_{};
    bool onKernel_ = true;
    bool adopting_ = true;  // the next changes come from activation, not from a person
    std::array<ChannelLevels, kMaxChannels> levels_{};
    std::array<GlidingChannel, kMaxChannels> gliding_;
    std::array<GlidingChannel, kMaxChannels> fadingOut_;
    bool fading_ = false;
    Ramp fade_;  // the new oscillator's share while fading
    Ramp wetShare_;
    Piece dry_{}, wet_{}, old_{};
};
