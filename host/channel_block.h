// The host's audio buffers: the non-interleaved block handed to ProcessStream
// and the interleaved scratch that file reads and writes pass through. All
// are sized once, so memory stays the same for a file of any length.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "plugin/host_contract.h"

// Frames moved between file order and channel order in one piece.
inline constexpr std::size_t kScratchFrames = 4096;

// Runs step(offset, count) over [0, total) in pieces of at most kScratchFrames;
// step returns how many of its frames it handled, and a short piece ends the run.
// Returns the frames handled in all.
template <typename Step>
std::size_t InPieces(std::size_t total, Step&& step) {
    std::size_t done = 0;
    while (done < total) {
        const std::size_t count = std::min(total - done, kScratchFrames);
        const std::size_t handled = step(done, count);
        done += handled;
        if (handled < count) break;
    }
    return done;
}

class ChannelBlock {
public:
    ChannelBlock(std::size_t channels, std::size_t frames);
    ChannelBlock(const ChannelBlock&) = delete;
    ChannelBlock& operator=(const ChannelBlock&) = delete;

    // Room for frames() frames per channel, as ProcessStream wants it.
    StreamBuffer& buffer() { return buffer_; }
    std::size_t frames() const { return frames_; }
    float* const* channels() const { return pointers_.data(); }

private:
    std::size_t frames_;
    std::vector<float> samples_;
    std::vector<float*> pointers_;
    StreamBuffer buffer_{};
};

class InterleavedScratch {
public:
    explicit InterleavedScratch(std::size_t channels);

    float* data() { return samples_.data(); }
    // Copies `frames` scratch frames to channels[c][offset...].
    void ScatterTo(float* const* channels, std::size_t offset, std::size_t frames) const noexcept;
    // Copies channels[c][offset...] into the first `frames` scratch frames.
    void GatherFrom(const float* const* channels, std::size_t offset, std::size_t frames) noexcept;

private:
    std::size_t channels_;
    std::vector<float> samples_;
};
