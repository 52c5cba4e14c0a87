#include "host/pull_loop.h"

#include <string>

#include "host/host_error.h"

namespace {

void WriteBlock(SoundFile& output, const ChannelBlock& block, std::size_t frames, InterleavedScratch& scratch) {
    InPieces(frames, [&](std::size_t offset, std::size_t count) {
        scratch.GatherFrom(block.channels(), offset, count);
        output.WriteFrames(scratch.data(), static_cast<sf_count_t>(count));
        return count;
    });
}

}  // namespace

FileSource::FileSource(SoundFile& input) : input_(input), scratch_(static_cast<std::size_t>(input.channels())) {}

uint32_t FileSource::CallBack(void* context, StreamBuffer* request) noexcept {
    return static_cast<FileSource*>(context)->Fill(*request);
}

uint32_t FileSource::Fill(const StreamBuffer& request) noexcept {
    const std::size_t wanted = request.FrameCount > 0 ? static_cast<std::size_t>(request.FrameCount) : 0;
    const std::size_t got = InPieces(wanted, [&](std::size_t offset, std::size_t count) {
        const sf_count_t read = input_.ReadFrames(scratch_.data(), static_cast<sf_count_t>(count));
        const auto frames = static_cast<std::size_t>(read > 0 ? read : 0);
        scratch_.ScatterTo(request.Channels.First, offset, frames);
        return frames;
    });
    return static_cast<uint32_t>(got);
}

void PullThrough(EffectStream& effect, SoundFile& input, ChannelBlock& block, SoundFile& output,
                 ProgressBar& progress) {
    InterleavedScratch scratch(static_cast<std::size_t>(output.channels()));
    for (;;) {
        const uint32_t produced = effect.Process(block.buffer());
        if (produced > block.frames())
            throw HostError("the plug-in claimed " + std::to_string(produced) + " frames for a block of " +
                            std::to_string(block.frames()));
        WriteBlock(output, block, produced, scratch);
        progress.Advance(produced);
        if (produced < block.frames()) break;
    }
    input.ThrowIfReadFailed();
}
