// Planar audio and its walk in a host's blocks, for the tests' hosts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// One vector per channel.
using Channels = std::vector<std::vector<float>>;

// Calls block(in, out, start, frames) for each block of `block` frames of
// the input, `in` and `out` pointing at the block's frames of each channel
// of the input and of the output returned.
template <typename Block>
Channels InBlocks(const Channels& input, uint32_t block, Block process) {
    const std::size_t frames = input.empty() ? 0 : input[0].size();
    Channels output(input.size(), std::vector<float>(frames));
    std::vector<float*> in(input.size()), out(input.size());
    for (std::size_t start = 0; start < frames; start += block) {
        for (std::size_t c = 0; c < input.size(); ++c) {
            in[c] = const_cast<float*>(input[c].data() + start);
            out[c] = output[c].data() + start;
        }
        process(in.data(), out.data(), start, static_cast<uint32_t>(std::min<std::size_t>(block, frames - start)));
    }
    return output;
}
