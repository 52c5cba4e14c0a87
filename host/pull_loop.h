// The pull loop: ProcessStream asks the host's callback for raw audio, which
// reads it from the input file; what comes back processed goes to the output.
#pragma once

#include "host/audio_file.h"
#include "host/channel_block.h"
#include "host/effect_stream.h"
#include "host/progress_bar.h"

// Answers the plug-in's pull requests with the input file's next frames.
class FileSource {
public:
    explicit FileSource(SoundFile& input);

    // A StreamCallBack; the context is the FileSource.
    static uint32_t CallBack(void* context, StreamBuffer* request) noexcept;

private:
    uint32_t Fill(const StreamBuffer& request) noexcept;

    SoundFile& input_;
    InterleavedScratch scratch_;
};

// Processes the whole input one block at a time until the source runs dry,
// writing each block to the output. Throws HostError on a read or write
// failure, or when the plug-in claims more frames than the block holds.
void PullThrough(EffectStream& effect, SoundFile& input, ChannelBlock& block, SoundFile& output, ProgressBar& progress);
