#include "lv2/running_position.h"

#include <algorithm>
#include <bit>

#include "dsp/tremolo_kernel.h"

namespace {

constexpr uint32_t kMaxChannels = 2;

}  // namespace

uint32_t PieceLength(uint32_t position, uint32_t remaining) {
    // Also the case of a host that keeps one block length: one piece.
    if (position % remaining == 0) return remaining;
    const uint32_t lowestBit = position & (~position + 1);
    return std::min(lowestBit, std::bit_floor(remaining));
}

void ApplyTremoloAt(float* const* channels, uint32_t channelCount, uint32_t frames, uint32_t& position,
                    EffectSettings& settings) {
    // The kernel leaves wider blocks untouched; so does this.
    if (channelCount > kMaxChannels) return;
    float* piece[kMaxChannels] = {};
    StreamBuffer block{};
    block.Channels.First = piece;
    block.Channels.Last = piece + channelCount;
    block.Channels.End = block.Channels.Last;
    for (uint32_t done = 0; done < frames;) {
        const uint32_t length = PieceLength(position, frames - done);
        for (uint32_t c = 0; c < channelCount; ++c) piece[c] = channels[c] + done;
        settings.BlockIndex = position / length;
        ApplyTremolo(block, length, settings);
        position += length;
        done += length;
    }
}
