#include "host/channel_block.h"

ChannelBlock::ChannelBlock(std::size_t channels, std::size_t frames) : frames_(frames), samples_(channels * frames) {
    for (std::size_t c = 0; c < channels; ++c) pointers_.push_back(samples_.data() + c * frames);
    // A host fills only the two ends of the pointer array.
    buffer_.Channels.First = pointers_.data();
    buffer_.Channels.Last = pointers_.data() + pointers_.size();
    buffer_.FrameCount = static_cast<int32_t>(frames);
}

InterleavedScratch::InterleavedScratch(std::size_t channels)
    : channels_(channels), samples_(channels * kScratchFrames) {}

void InterleavedScratch::ScatterTo(float* const* channels, std::size_t offset, std::size_t frames) const noexcept {
    for (std::size_t c = 0; c < channels_; ++c)
        for (std::size_t j = 0; j < frames; ++j) channels[c][offset + j] = samples_[j * channels_ + c];
}

void InterleavedScratch::GatherFrom(const float* const* channels, std::size_t offset, std::size_t frames) noexcept {
    for (std::size_t c = 0; c < channels_; ++c)
        for (std::size_t j = 0; j < frames; ++j) samples_[j * channels_ + c] = channels[c][offset + j];
}
