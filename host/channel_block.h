// The host's audio buffers: non-interleaved channels, windows of which are
// handed to ProcessStream, and the conversions between them and the
// interleaved frames of a file. All are sized once, so memory stays the same
// for a file of any length.
#pragma once

#include <cstddef>
#include <vector>

#include "plugin/host_contract.h"

class ChannelBlock {
public:
    ChannelBlock(std::size_t channels, std::size_t frames);
    ChannelBlock(const ChannelBlock&) = delete;
    ChannelBlock& operator=(const ChannelBlock&) = delete;

    std::size_t frames() const { return frames_; }
    std::size_t channelCount() const { return starts_.size(); }
    float* const* channels() const { return starts_.data(); }

    // `frames` frames from `offset` on, as ProcessStream wants them; valid
    // until the next call.
    StreamBuffer& Window(std::size_t offset, std::size_t frames);

private:
    std::size_t frames_;
    std::vector<float> samples_;
    std::vector<float*> starts_;
    std::vector<float*> window_;
    StreamBuffer buffer_{};
};

// Frames of a stereo file into the two channels, and back; only mono and
// stereo are processed, and mono needs neither.
void SplitStereo(const float* interleaved, float* left, float* right, std::size_t frames) noexcept;
void JoinStereo(const float* left, const float* right, float* interleaved, std::size_t frames) noexcept;
