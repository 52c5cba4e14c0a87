// The pull loop, with the file I/O on threads of its own. A reader fills
// blocks from the input file ahead of the plug-in; ProcessStream rewrites
// each block in place, its callback finding the frames already where it
// asks for them; a writer writes processed blocks to the output while later
// ones are processed. Samples are copied only where the file's interleaved
// frames meet the plug-in's separate channels, and not at all for mono.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "host/audio_file.h"
#include "host/channel_block.h"
#include "host/effect_stream.h"
#include "host/envelope_plot.h"
#include "host/progress_bar.h"

// How far each stage has come round a fixed ring of slots, and the waits
// between the stages.
class StageProgress {
public:
    enum Stage { kRead, kProcess, kWrite, kStages };

    explicit StageProgress(std::size_t slots) : slots_(slots) {}

    // Waits until the stage may take its next slot; false once the run is
    // over for it.
    bool Await(Stage stage);
    // Hands the stage's slot on to the next stage.
    void Pass(Stage stage);
    // The slot that the stage works on, by its place in the ring.
    std::size_t Slot(Stage stage) const { return done_[stage] % slots_; }

    // No more slots are to be read.
    void StopReading();
    // Every stage stops; the failure is rethrown by RethrowFailure.
    void Fail(std::exception_ptr failure);
    void RethrowFailure() const;

private:
    bool Ready(Stage stage) const;

    const std::size_t slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t done_[kStages] = {};
    bool readingStopped_ = false;
    std::exception_ptr failure_;
};

// The descriptor is a pipe whose every reader has closed it.
bool PipeReaderLeft(int fd);

class PullLoop {
public:
    // Blocks of blockFrames; `processing` false copies the input unchanged,
    // without a plug-in, as a measure of the I/O alone.
    PullLoop(SoundFile& input, SoundFile& output, std::size_t blockFrames, bool processing);
    PullLoop(const PullLoop&) = delete;
    PullLoop& operator=(const PullLoop&) = delete;

    // A StreamCallBack; the context is the PullLoop.
    static uint32_t CallBack(void* context, StreamBuffer* request) noexcept;

    // Processes the whole input one block at a time until the source runs
    // dry, through `effect` unless the loop only copies. Throws HostError on
    // a read or write failure, or when the plug-in claims more frames than
    // the block holds.
    void Run(EffectStream* effect, ProgressBar& progress);

    // Each block's input and output also go to the meters (not in a copy-only
    // run); they must outlive Run.
    void Measure(EnvelopeMeter& input, EnvelopeMeter& output) {
        inputMeter_ = &input;
        outputMeter_ = &output;
    }

    // When writing fails because the output is a pipe whose reader has
    // closed it, the rest goes unwritten, and the run goes on to the end of
    // the input for the meters; other write failures still end the run.
    void DropOutputWhenReaderLeaves(int outputFd) { pipeFd_ = outputFd; }
    // The frames written before the reader left; none when it stayed.
    std::optional<uint64_t> FramesBeforeReaderLeft() const { return framesBeforeReaderLeft_; }

    // The frames the input gave, all of which reach the output (unless its
    // reader left).
    uint64_t FramesRead() const { return framesRead_; }

private:
    struct Slot {
        Slot(std::size_t channels, std::size_t frames);
        ChannelBlock block;
        std::vector<float> interleaved;  // stereo: the file's frames
        std::size_t inputFrames = 0;     // read from the file
        std::size_t frames = 0;          // to process: read, padded to whole blocks; then to write
        bool last = false;
    };

    void ReadAll() noexcept;
    void PadToWholeBlocks(Slot& slot) const noexcept;
    void WriteAll() noexcept;
    void Write(Slot& slot);
    void ProcessAll(EffectStream* effect, ProgressBar& progress);
    // The slot's frames through the effect; false where the stream ended.
    bool Process(EffectStream& effect, Slot& slot);
    uint32_t Deliver(const StreamBuffer& request) noexcept;
    float* FileFrames(Slot& slot);

    SoundFile& input_;
    SoundFile& output_;
    const std::size_t channels_, blockFrames_, slotFrames_;
    const bool processing_;
    std::vector<std::unique_ptr<Slot>> slots_;
    StageProgress progress_;
    Slot* current_ = nullptr;  // being processed
    std::size_t delivered_ = 0;
    uint64_t framesRead_ = 0;
    int pipeFd_ = -1;  // DropOutputWhenReaderLeaves
    uint64_t framesWritten_ = 0;
    std::optional<uint64_t> framesBeforeReaderLeft_;
    EnvelopeMeter* inputMeter_ = nullptr;
    EnvelopeMeter* outputMeter_ = nullptr;  // by the reader only, looked at once it has finished
};
