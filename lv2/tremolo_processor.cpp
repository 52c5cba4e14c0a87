#include "lv2/tremolo_processor.h"

#include <algorithm>
#include <cmath>

#include "dsp/tremolo_kernel.h"
#include "lv2/running_position.h"

namespace {

constexpr double kRampSeconds = 0.005;

// Makes the kernel pick its vector code, which it does once, on first use.
void PickKernel() {
    EffectSettings scratch{};
    StreamBuffer none{};
    ApplyTremolo(none, 0, scratch);
}

}  // namespace

TremoloProcessor::TremoloProcessor(uint32_t channels, uint32_t sampleRate)
    : channels_(std::min(channels, kMaxChannels)),
      rampFrames_(std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(sampleRate * kRampSeconds)))) {
    record_.SampleRate = sampleRate;
    PickKernel();
}

void TremoloProcessor::Restart() {
    position_ = 0;
    onKernel_ = true;
    adopting_ = true;
}

void TremoloProcessor::Relocate(uint32_t position) {
    position_ = position;
    onKernel_ = true;
}

void TremoloProcessor::LeaveKernel() {
    onKernel_ = false;
    for (uint32_t c = 0; c < channels_; ++c) gliding_[c].Start(levels_[c], position_, record_.SampleRate);
}

void TremoloProcessor::ParametersChanged() {
    if (!adopting_ && onKernel_) LeaveKernel();
    for (uint32_t c = 0; c < channels_; ++c) {
        levels_[c] = LevelsOf(record_, c);
        if (!onKernel_) gliding_[c].Aim(levels_[c], rampFrames_);
    }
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
    if (onKernel_) {
        std::array<float*, kMaxChannels> channels{wet_[0].data(), wet_[1].data()};
        ApplyTremoloAt(channels.data(), channels_, frames, position_, record_);
        return;
    }
    for (uint32_t c = 0; c < channels_; ++c) gliding_[c].Process(wet_[c].data(), frames, record_.SampleRate);
    position_ += frames;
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
