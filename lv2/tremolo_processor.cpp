#include "lv2/tremolo_processor.h"

#include <algorithm>
#include <cmath>

#include "dsp/tremolo_kernel.h"
#include "dsp/tremolo_kernel_fields.h"
#include "lv2/linked_channels.h"
#include "lv2/running_position.h"

namespace {

constexpr double kRampSeconds = 0.005;

// Makes the kernel pick its vector code, which it does once, on first use.
void PickKernel() {
    EffectSettings scratch{};
    StreamBuffer none{};
    ApplyTremolo(none, 0, scratch);
}

double FrequencyOf(const EffectSettings& sound, uint32_t channel) { return sound.*kChannelFields[channel].frequency; }

// a - b for phases in cycles, from -0.5 to 0.5.
double PhaseDifference(double a, double b) {
    const double difference = a - b;
    return difference - std::round(difference);
}

// What to add to `frame` for the kernel's oscillator to stand at `turns`
// there: to within half a frame's step, the nearest the kernel's whole
// positions reach. Never less than 0: below the kernel's position 0 lies
// position 2^32 - 1, where the phase does not continue.
uint32_t ShiftFor(double turns, uint32_t frame, uint32_t sampleRate, double frequency) {
    if (!(frequency > 0.0)) return 0;
    const double ahead = turns - KernelTurns(frame, sampleRate, frequency);
    const double framesPerCycle = sampleRate / frequency;
    const long long shift = std::llround((ahead - std::floor(ahead)) * framesPerCycle);
    return shift >= std::llround(framesPerCycle) ? 0 : static_cast<uint32_t>(shift);
}

// The same record for a kernel run of the right channel alone.
EffectSettings RightAsLeft(const EffectSettings& sound) {
    EffectSettings right = sound;
    right.LFrec = sound.RFrec;
    right.VolL = sound.VolR;
    right.InvertL = sound.InvertR;
    return right;
}

}  // namespace

TremoloProcessor::TremoloProcessor(uint32_t channels, uint32_t sampleRate)
    : channels_(std::min(channels, kMaxChannels)),
      sampleRate_(sampleRate),
      rampFrames_(std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(sampleRate * kRampSeconds)))) {
    record_.SampleRate = sampleRate;
    sound_ = rightAsLeft_ = record_;
    PickKernel();
}

void TremoloProcessor::Restart() {
    frame_ = anchorFrame_ = 0;
    anchorBeats_ = 0.0;
    fading_ = false;
    adopting_ = true;
    Retarget(true, false);
}

EffectSettings TremoloProcessor::SoundOf() const {
    EffectSettings sound = WithChannelsLinked(record_);
    if (Synced()) SyncRates(sound, options_.notes, *tempo_);
    return sound;
}

void TremoloProcessor::TakeSound(const EffectSettings& sound) {
    sound_ = sound;
    rightAsLeft_ = RightAsLeft(sound);
    for (uint32_t c = 0; c < channels_; ++c) levels_[c] = LevelsOf(sound_, c);
}

double TremoloProcessor::BeatsNow() const {
    // Either way from the anchor, as a jump without beats may go back.
    const double frames = static_cast<double>(static_cast<int32_t>(frame_ - anchorFrame_));
    return anchorBeats_ + frames * tempo_->beatsPerMinute / 60.0 / static_cast<double>(sampleRate_);
}

std::optional<double> TremoloProcessor::SongBeats() const {
    if (!tempo_) return std::nullopt;
    return BeatsNow();
}

double TremoloProcessor::TargetTurns(uint32_t channel, const EffectSettings& sound) const {
    const double turns = Synced()
                             ? BeatsNow() / BeatsPerCycle(NoteOfChannel(options_.notes, record_, channel), *tempo_)
                             : KernelTurns(frame_, sampleRate_, FrequencyOf(sound, channel));
    return OffsetTurns(turns, options_.phaseDegrees, channel);
}

double TremoloProcessor::CurrentTurns(uint32_t channel, uint32_t frame) const {
    if (!onKernel_) return gliding_[channel].Turns();
    return KernelTurns(frame + shifts_[channel], sampleRate_, FrequencyOf(sound_, channel));
}

// Puts each oscillator where the timeline and the options say it is now,
// coming from where it stood at `from` (the frame before a jump). Within
// the step of a frame it stands there already and only its rate may
// change; further away, the jump cross-fades if `mayFade`.
void TremoloProcessor::Retarget(bool snapLevels, bool mayFade, std::optional<uint32_t> from) {
    const uint32_t before = from.value_or(frame_);
    const EffectSettings sound = SoundOf();
    std::array<double, kMaxChannels> targets{};
    bool moved = false, sameRates = true;
    for (uint32_t c = 0; c < channels_; ++c) {
        targets[c] = TargetTurns(c, sound);
        const double rateBefore = FrequencyOf(sound_, c), rateAfter = FrequencyOf(sound, c);
        const double step = (rateBefore + rateAfter) / static_cast<double>(sampleRate_);
        moved |= std::fabs(PhaseDifference(targets[c], CurrentTurns(c, before))) > step;
        sameRates &= rateBefore == rateAfter;
    }
    if (!snapLevels && !moved && sameRates) return;
    if (moved && mayFade && !adopting_) StartFade(before);
    TakeSound(sound);
    if (snapLevels || onKernel_) {
        onKernel_ = true;
        for (uint32_t c = 0; c < channels_; ++c)
            shifts_[c] = ShiftFor(targets[c], frame_, sampleRate_, FrequencyOf(sound_, c));
        return;
    }
    for (uint32_t c = 0; c < channels_; ++c) {
        gliding_[c].Aim(levels_[c], rampFrames_);
        gliding_[c].SetPhase(targets[c], FrequencyOf(sound_, c));
    }
}

// The oscillators as they are go on sounding under the fade; a fade under
// way keeps the ones it fades from.
void TremoloProcessor::StartFade(uint32_t frame) {
    if (fading_) return;
    for (uint32_t c = 0; c < channels_; ++c) {
        if (onKernel_)
            fadingOut_[c].Start(levels_[c], frame + shifts_[c], sampleRate_);
        else
            fadingOut_[c] = gliding_[c];
    }
    fade_.Snap(0.0);
    fade_.Aim(1.0, rampFrames_);
    fading_ = true;
}

void TremoloProcessor::LeaveKernel() {
    onKernel_ = false;
    for (uint32_t c = 0; c < channels_; ++c) gliding_[c].Start(levels_[c], frame_ + shifts_[c], sampleRate_);
}

// Once every glide has ended, the kernel goes on from the gliding phase.
void TremoloProcessor::ReturnToKernel() {
    for (uint32_t c = 0; c < channels_; ++c)
        if (!gliding_[c].Settled()) return;
    for (uint32_t c = 0; c < channels_; ++c)
        shifts_[c] = ShiftFor(gliding_[c].Turns(), frame_, sampleRate_, gliding_[c].Frequency());
    onKernel_ = true;
}

void TremoloProcessor::ParametersChanged() {
    const EffectSettings sound = SoundOf();
    if (adopting_) {
        Retarget(true, false);
        return;
    }
    bool sameLevels = true;
    for (uint32_t c = 0; c < channels_; ++c) sameLevels &= LevelsOf(sound, c) == levels_[c];
    if (sameLevels) return;
    // Volumes, the dry share, the switches and free rates glide, the phase
    // running on; a synced phase stays with the bar.
    if (onKernel_) LeaveKernel();
    TakeSound(sound);
    for (uint32_t c = 0; c < channels_; ++c) gliding_[c].Aim(levels_[c], rampFrames_);
    if (Synced()) Retarget(false, true);
}

void TremoloProcessor::SetOptions(const ProcessorOptions& options) {
    if (options == options_) return;
    options_ = options;
    Retarget(adopting_, true);
}

void TremoloProcessor::FollowTimeline(const TimelineReport& report) {
    const bool wasSynced = Synced();
    const uint32_t before = frame_;
    if (report.tempo && Usable(*report.tempo)) {
        // The beats run on without a break into the new tempo.
        if (tempo_) {
            anchorBeats_ = BeatsNow();
            anchorFrame_ = frame_;
        }
        tempo_ = *report.tempo;
    }
    if (report.jumpTo) frame_ = *report.jumpTo;
    if (report.beats && std::isfinite(*report.beats) && tempo_) {
        anchorFrame_ = frame_;
        anchorBeats_ = *report.beats;
    }
    if (report.jumpTo || wasSynced || Synced()) Retarget(report.jumpTo.has_value(), report.audible, before);
}

void TremoloProcessor::SetEnabled(bool enabled) {
    const double share = enabled ? 1.0 : 0.0;
    if (adopting_)
        wetShare_.Snap(share);
    else
        wetShare_.Aim(share, rampFrames_);
}

void TremoloProcessor::Process(const float* const* inputs, float* const* outputs, uint32_t frames) {
    adopting_ = false;
    for (uint32_t done = 0; done < frames;) {
        const uint32_t length = std::min(kPieceFrames, frames - done);
        ProcessPiece(inputs, outputs, done, length);
        done += length;
    }
}

void TremoloProcessor::ProcessPiece(const float* const* inputs, float* const* outputs, uint32_t done,
                                    uint32_t frames) {
    for (uint32_t c = 0; c < channels_; ++c) {
        std::copy_n(inputs[c] + done, frames, dry_[c].begin());
        std::copy_n(dry_[c].begin(), frames, wet_[c].begin());
    }
    Modulate(frames);
    Mix(outputs, done, frames);
}

void TremoloProcessor::Modulate(uint32_t frames) {
    if (onKernel_)
        RunKernel(frames);
    else
        for (uint32_t c = 0; c < channels_; ++c) gliding_[c].Process(wet_[c].data(), frames, sampleRate_);
    if (fading_) FadeFromOld(frames);
    frame_ += frames;
    if (!onKernel_) ReturnToKernel();
}

// Channels at one position share a kernel run, as in the library.
void TremoloProcessor::RunKernel(uint32_t frames) {
    if (channels_ == 1 || shifts_[0] == shifts_[1]) {
        std::array<float*, kMaxChannels> channels{wet_[0].data(), wet_[1].data()};
        uint32_t position = frame_ + shifts_[0];
        ApplyTremoloAt(channels.data(), channels_, frames, position, sound_);
        return;
    }
    for (uint32_t c = 0; c < channels_; ++c) {
        float* channel = wet_[c].data();
        uint32_t position = frame_ + shifts_[c];
        ApplyTremoloAt(&channel, 1, frames, position, c == 0 ? sound_ : rightAsLeft_);
    }
}

void TremoloProcessor::FadeFromOld(uint32_t frames) {
    Ramp share = fade_;
    for (uint32_t c = 0; c < channels_; ++c) {
        std::copy_n(dry_[c].begin(), frames, old_[c].begin());
        fadingOut_[c].Process(old_[c].data(), frames, sampleRate_);
        share = fade_;
        for (uint32_t j = 0; j < frames; ++j) {
            const double a = share.Next();
            wet_[c][j] = static_cast<float>(a * wet_[c][j] + (1.0 - a) * old_[c][j]);
        }
    }
    fade_ = share;
    fading_ = !fade_.SettledAt(1.0);
}

void TremoloProcessor::Mix(float* const* outputs, uint32_t done, uint32_t frames) {
    for (const double share : {1.0, 0.0}) {
        if (!wetShare_.SettledAt(share)) continue;
        const Piece& source = share == 1.0 ? wet_ : dry_;
        for (uint32_t c = 0; c < channels_; ++c) std::copy_n(source[c].begin(), frames, outputs[c] + done);
        return;
    }
    for (uint32_t j = 0; j < frames; ++j) {
        const double share = wetShare_.Next();
        for (uint32_t c = 0; c < channels_; ++c)
            outputs[c][done + j] = static_cast<float>(share * wet_[c][j] + (1.0 - share) * dry_[c][j]);
    }
}
