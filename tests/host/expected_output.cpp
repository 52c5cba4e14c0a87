#include "tests/host/expected_output.h"

#include <algorithm>
#include <array>

namespace {

// The plug-in never asks its callback for more than this at once.
constexpr uint32_t kMaxRequest = 4096;

struct Stream {
    const Sound& input;
    std::vector<float>& output;
    std::array<ChannelSettings, 2> channels;
    uint64_t paddedFrames;  // the input with silence after it, to whole blocks
    uint64_t nextFrame = 0;
    uint32_t blockIndex = 0;  // counts requests that returned frames
};

// One callback request of up to `wanted` frames; the oscillator position
// restarts from blockIndex x (this request's length). Only the input's own
// frames are kept.
uint32_t Request(Stream& s, uint32_t wanted) {
    const auto left = s.paddedFrames - s.nextFrame;
    const auto frames = static_cast<uint32_t>(std::min<uint64_t>(wanted, left));
    const auto channels = static_cast<std::size_t>(s.input.channels);
    const auto inputFrames = static_cast<uint64_t>(s.input.frames());
    for (uint32_t j = 0; j < frames && s.nextFrame + j < inputFrames; ++j) {
        const uint32_t position = s.blockIndex * frames + j;
        for (std::size_t c = 0; c < channels; ++c) {
            const std::size_t at = (s.nextFrame + j) * channels + c;
            s.output[at] = ReferenceTremolo(s.input.samples[at], position, static_cast<uint32_t>(s.input.sampleRate),
                                            s.channels[c]);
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

// LockCh only ties the settings window's controls together.
std::array<ChannelSettings, 2> ChannelsOf(const StoredPreset& p) {
    const double dryOut = p.dryOut / 100.0;
    const bool disMain = p.disMain != 0;
    return {{{p.lFrec / 100.0, p.volL / 100.0, dryOut, disMain, p.invertL != 0},
             {p.rFrec / 100.0, p.volR / 100.0, dryOut, disMain, p.invertR != 0}}};
}

std::vector<float> ExpectedTremolo(const Sound& input, uint32_t blockFrames, const StoredPreset& preset) {
    std::vector<float> output(input.samples.size());
    const auto frames = static_cast<uint64_t>(input.frames());
    Stream stream{input, output, ChannelsOf(preset), (frames + blockFrames - 1) / blockFrames * blockFrames};
    while (ProcessCall(stream, blockFrames) == blockFrames) {
    }
    return output;
}

testing::AssertionResult SameSamples(const std::vector<float>& actual, const std::vector<float>& expected) {
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << actual.size() << " samples, expected " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            return testing::AssertionFailure() << "sample " << i << " is " << actual[i] << ", expected " << expected[i];
    return testing::AssertionSuccess();
}
