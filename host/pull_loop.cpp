#include "host/pull_loop.h"

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "host/host_error.h"

namespace {

// Enough slots that each stage seldom waits for another, and slots large
// enough that the threads meet only every few milliseconds.
constexpr std::size_t kSlots = 4;
constexpr std::size_t kSlotFramesAtLeast = 65536;

// Whole blocks, so that no block straddles two slots.
std::size_t SlotFrames(std::size_t blockFrames) {
    return std::max<std::size_t>(1, (kSlotFramesAtLeast + blockFrames - 1) / blockFrames) * blockFrames;
}

}  // namespace

bool StageProgress::Ready(Stage stage) const {
    if (failure_) return true;
    switch (stage) {
        case kRead:
            return readingStopped_ || done_[kRead] - done_[kWrite] < slots_;
        case kProcess:
            return done_[kProcess] < done_[kRead];
        case kWrite:
            return done_[kWrite] < done_[kProcess];
        case kStages:
            break;
    }
    return true;
}

bool StageProgress::Await(Stage stage) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return Ready(stage); });
    return !failure_ && !(stage == kRead && readingStopped_);
}

void StageProgress::Pass(Stage stage) {
    {
        const std::lock_guard lock(mutex_);
        ++done_[stage];
    }
    changed_.notify_all();
}

void StageProgress::StopReading() {
    {
        const std::lock_guard lock(mutex_);
        readingStopped_ = true;
    }
    changed_.notify_all();
}

void StageProgress::Fail(std::exception_ptr failure) {
    {
        const std::lock_guard lock(mutex_);
        if (!failure_) failure_ = failure;
    }
    changed_.notify_all();
}

void StageProgress::RethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
}

PullLoop::Slot::Slot(std::size_t channels, std::size_t frames)
    : block(channels, frames), interleaved(channels > 1 ? channels * frames : 0) {}

PullLoop::PullLoop(SoundFile& input, SoundFile& output, std::size_t blockFrames, bool processing)
    : input_(input), output_(output), channels_(static_cast<std::size_t>(input.channels())),
      blockFrames_(blockFrames), slotFrames_(SlotFrames(blockFrames)), processing_(processing), progress_(kSlots) {
    for (std::size_t s = 0; s < kSlots; ++s) slots_.push_back(std::make_unique<Slot>(channels_, slotFrames_));
}

// Mono frames are the channel itself; stereo ones are split apart unless
// they only pass through.
float* PullLoop::FileFrames(Slot& slot) {
    return channels_ == 1 ? slot.block.channels()[0] : slot.interleaved.data();
}

// The plug-in is only ever handed whole blocks: a shorter last one would
// start its oscillator afresh. The silence after the input is processed but
// never written.
void PullLoop::PadToWholeBlocks(Slot& slot) const noexcept {
    const std::size_t padded = (slot.inputFrames + blockFrames_ - 1) / blockFrames_ * blockFrames_;
    for (std::size_t c = 0; c < channels_; ++c)
        std::fill(slot.block.channels()[c] + slot.inputFrames, slot.block.channels()[c] + padded, 0.0f);
    slot.frames = padded;
}

// Each slot but the last is full; the last may be empty.
void PullLoop::ReadAll() noexcept {
    while (progress_.Await(StageProgress::kRead)) {
        Slot& slot = *slots_[progress_.Slot(StageProgress::kRead)];
        const sf_count_t read = input_.ReadFrames(FileFrames(slot), static_cast<sf_count_t>(slotFrames_));
        slot.inputFrames = static_cast<std::size_t>(read > 0 ? read : 0);
        slot.frames = slot.inputFrames;
        slot.last = slot.inputFrames < slotFrames_;
        framesRead_ += slot.inputFrames;
        if (channels_ == 2 && processing_)
            SplitStereo(slot.interleaved.data(), slot.block.channels()[0], slot.block.channels()[1], slot.frames);
        if (processing_ && inputMeter_ != nullptr) inputMeter_->Add(slot.block.channels(), slot.inputFrames);
        if (processing_) PadToWholeBlocks(slot);
        const bool last = slot.last;
        progress_.Pass(StageProgress::kRead);
        if (last) return;
    }
}

void PullLoop::WriteAll() noexcept {
    try {
        while (progress_.Await(StageProgress::kWrite)) {
            Slot& slot = *slots_[progress_.Slot(StageProgress::kWrite)];
            if (processing_ && outputMeter_ != nullptr) outputMeter_->Add(slot.block.channels(), slot.frames);
            if (channels_ == 2 && processing_)
                JoinStereo(slot.block.channels()[0], slot.block.channels()[1], slot.interleaved.data(), slot.frames);
            Write(slot);
            const bool last = slot.last;
            progress_.Pass(StageProgress::kWrite);
            if (last) return;
        }
    } catch (...) {
        progress_.Fail(std::current_exception());
    }
}

bool PipeReaderLeft(int fd) {
    pollfd pipe{fd, POLLOUT, 0};
    return poll(&pipe, 1, 0) == 1 && (pipe.revents & POLLERR) != 0;
}

void PullLoop::Write(Slot& slot) {
    if (framesBeforeReaderLeft_) return;
    try {
        output_.WriteFrames(FileFrames(slot), static_cast<sf_count_t>(slot.frames));
        framesWritten_ += slot.frames;
    } catch (const HostError&) {
        if (pipeFd_ < 0 || !PipeReaderLeft(pipeFd_)) throw;
        framesBeforeReaderLeft_ = framesWritten_;
    }
}

uint32_t PullLoop::CallBack(void* context, StreamBuffer* request) noexcept {
    return static_cast<PullLoop*>(context)->Deliver(*request);
}

// The slot's next frames, which the reader has already put where a
// plug-in that passes on the host's buffer asks for them; a plug-in that
// asks for them elsewhere gets a copy.
uint32_t PullLoop::Deliver(const StreamBuffer& request) noexcept {
    if (current_ == nullptr) return 0;
    const std::size_t wanted = request.FrameCount > 0 ? static_cast<std::size_t>(request.FrameCount) : 0;
    const std::size_t frames = std::min(wanted, current_->frames - delivered_);
    const auto requested = static_cast<std::size_t>(request.Channels.Last - request.Channels.First);
    for (std::size_t c = 0; c < std::min(requested, channels_); ++c) {
        const float* from = current_->block.channels()[c] + delivered_;
        if (request.Channels.First[c] != from) std::memcpy(request.Channels.First[c], from, frames * sizeof(float));
    }
    delivered_ += frames;
    return static_cast<uint32_t>(frames);
}

bool PullLoop::Process(EffectStream& effect, Slot& slot) {
    current_ = &slot;
    delivered_ = 0;
    std::size_t processed = 0;
    for (std::size_t offset = 0; offset < slot.frames; offset += blockFrames_) {
        const uint32_t produced = effect.Process(slot.block.Window(offset, blockFrames_));
        if (produced > blockFrames_)
            throw HostError("the plug-in claimed " + std::to_string(produced) + " frames for a block of " +
                            std::to_string(blockFrames_));
        processed += produced;
        if (produced < blockFrames_) break;
    }
    current_ = nullptr;
    slot.last = slot.last || processed < slot.frames;
    slot.frames = std::min(processed, slot.inputFrames);
    return !slot.last;
}

void PullLoop::ProcessAll(EffectStream* effect, ProgressBar& progress) {
    while (progress_.Await(StageProgress::kProcess)) {
        Slot& slot = *slots_[progress_.Slot(StageProgress::kProcess)];
        const bool more = effect != nullptr ? Process(*effect, slot) : !slot.last;
        progress.Advance(slot.frames);
        progress_.Pass(StageProgress::kProcess);
        if (!more) break;
    }
    progress_.StopReading();
}

// A thread that cannot be started (out of memory) fails the run like any
// other failure: the one already running is stopped and joined.
void PullLoop::Run(EffectStream* effect, ProgressBar& progress) {
    std::thread reader, writer;
    try {
        reader = std::thread(&PullLoop::ReadAll, this);
        writer = std::thread(&PullLoop::WriteAll, this);
        ProcessAll(effect, progress);
    } catch (...) {
        progress_.Fail(std::current_exception());
    }
    for (std::thread* stage : {&reader, &writer})
        if (stage->joinable()) stage->join();
    progress_.RethrowFailure();
    input_.ThrowIfReadFailed();
}
