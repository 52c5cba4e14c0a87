#include "tests/host/expected_output.h"

#include <algorithm>

#include "tests/support/reference_tremolo.h"

namespace {

// The plug-in never asks its callback for more than this at once.
constexpr uint32_t kMaxRequest = 4096;

// The parameters of a record from Initialize without a preset.
constexpr ChannelSettings kDefaults{9.0, 0.8, 0.5, false, false};

struct Stream {
    const Sound& input;
    std::vector<float>& output;
    uint64_t nextFrame = 0;
    uint32_t blockIndex = 0;  // counts requests that returned frames
};

// One callback request of up to `wanted` frames; the oscillator position
// restarts from blockIndex x (this request's length).
uint32_t Request(Stream& s, uint32_t wanted) {
    const auto left = static_cast<uint64_t>(s.input.frames()) - s.nextFrame;
    const auto frames = static_cast<uint32_t>(std::min<uint64_t>(wanted, left));
    const auto channels = static_cast<std::size_t>(s.input.channels);
    for (uint32_t j = 0; j < frames; ++j) {
        const uint32_t position = s.blockIndex * frames + j;
        for (std::size_t c = 0; c < channels; ++c) {
            const std::size_t at = (s.nextFrame + j) * channels + c;
            s.output[at] =
                ReferenceTremolo(s.input.samples[at], position, static_cast<uint32_t>(s.input.sampleRate), kDefaults);
        }
    }
    if (frames > 0) ++s.blockIndex;
    s.nextFrame += frames;
    return frames;
}

// One ProcessStream call: requests of at most kMaxRequest until the block is
// full or one comes back short.
uint32_t ProcessCall(Stream& s, uint32_t blockFrames) {
    uint32_t done = 0;
    while (done < blockFrames) {
        const uint32_t wanted = std::min(blockFrames - done, kMaxRequest);
        const uint32_t got = Request(s, wanted);
        done += got;
        if (got < wanted) break;
    }
    return done;
}

}  // namespace

std::vector<float> ExpectedTremolo(const Sound& input, uint32_t blockFrames) {
    std::vector<float> output(input.samples.size());
    Stream stream{input, output};
    while (ProcessCall(stream, blockFrames) == blockFrames) {
    }
    return output;
}
