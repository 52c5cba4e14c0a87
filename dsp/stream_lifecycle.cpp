#include "dsp/stream_lifecycle.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "dsp/channel_array.h"
#include "dsp/tremolo_kernel.h"
#include "plugin/relaxed_field.h"

namespace {

struct WaveFormat {
    uint16_t channels;
    uint32_t sampleRate;
};

// Read bytewise: the host's record need not be aligned for us.
WaveFormat ReadWaveFormat(const void* record) {
    const auto* bytes = static_cast<const unsigned char*>(record);
    WaveFormat format{};
    std::memcpy(&format.channels, bytes + TREMOLO_WAVE_FORMAT_CHANNELS_OFFSET, sizeof format.channels);
    std::memcpy(&format.sampleRate, bytes + TREMOLO_WAVE_FORMAT_RATE_OFFSET, sizeof format.sampleRate);
    return format;
}

void DestroyStreamState(StreamBuffer* state) {
    if (state == nullptr) return;
    for (float** channel = state->Channels.First; channel != state->Channels.Last; ++channel)
        delete[] *channel;
    ReleaseChannelArray(state->Channels);
    delete state;
}

struct StreamStateDeleter {
    void operator()(StreamBuffer* state) const { DestroyStreamState(state); }
};

StreamBuffer* CreateStreamState(uint16_t channels) {
    std::unique_ptr<StreamBuffer, StreamStateDeleter> state(new StreamBuffer{});
    InitChannelArray(state->Channels);
    for (uint16_t c = 0; c < channels; ++c) {
        std::unique_ptr<float[]> scratch(new float[kMaxRequestFrames]());
        AppendChannel(state->Channels, scratch.get());
        scratch.release();
    }
    state->FrameCount = kMaxRequestFrames;
    return state.release();
}

// What one request gave: the frames delivered, and whether the call ends with it.
struct RequestResult {
    uint32_t delivered;
    bool last;
};

// The host's callback, which must not throw across the boundary. One that
// does gave nothing usable (what it wrote is unknown), and its source is not
// asked again in this call, so the call reports what came before.
uint32_t AskHost(StreamCallBack callBack, void* context, StreamBuffer& request) noexcept {
    try {
        return callBack(context, &request);
    } catch (...) {
        return 0;
    }
}

// One request of at most kMaxRequestFrames to the host's callback, then the
// kernel over what came back. The callback is read afresh for every request,
// since it may replace or unregister itself; with none, nothing is delivered.
// A callback claiming more frames than asked for is held to the request, so
// the kernel never runs past the host's memory. A callback that closes the
// stream makes its request the last: its frames are still processed, for the
// kernel needs only the record and the request's channels.
RequestResult PullRequest(StreamBuffer& request, uint32_t frames, EffectSettings& record) {
    const StreamCallBack callBack = record.CallBack;
    if (callBack == nullptr) return {0, true};
    record.Stream->FrameCount = static_cast<int32_t>(frames);
    const uint32_t delivered = std::min(AskHost(callBack, record.CallBackContext, request), frames);
    if (delivered != 0) ApplyTremolo(request, delivered, record);
    return {delivered, delivered < frames || record.Stream == nullptr};
}

// Requests above the limit go through a window onto the host's buffer that
// moves by one request length at a time; a short chunk ends the call.
uint32_t PullInChunks(StreamBuffer& buffer, uint32_t frames, EffectSettings& record) {
    const std::size_t channels = ChannelCount(buffer.Channels);
    OwnedStreamBuffer window;
    StreamBuffer& sub = window.get();
    for (std::size_t c = 0; c < channels; ++c) AppendChannel(sub.Channels, nullptr);

    uint32_t done = 0;
    for (bool last = false; !last && done < frames;) {
        const uint32_t chunk = std::min<uint32_t>(frames - done, kMaxRequestFrames);
        for (std::size_t c = 0; c < channels; ++c) sub.Channels.First[c] = buffer.Channels.First[c] + done;
        sub.FrameCount = static_cast<int32_t>(chunk);
        const RequestResult result = PullRequest(sub, chunk, record);
        sub.FramesProduced = result.delivered;
        done += result.delivered;
        last = result.last;
    }
    return done;
}

}  // namespace

int32_t OpenRecordStream(EffectSettings& record, const void* waveFormat) {
    const WaveFormat format = ReadWaveFormat(waveFormat);
    if (format.channels > 2) return TREMOLO_STREAM_FORMAT_UNSUPPORTED;
    // Made before the old one goes, so running out of memory keeps the old stream.
    StreamBuffer* state = CreateStreamState(format.channels);
    CloseRecordStream(record);
    record.Stream = state;
    record.SampleRate = format.sampleRate;
    return TREMOLO_STREAM_OPEN;
}

uint32_t ProcessRecordStream(StreamBuffer& buffer, EffectSettings& record) {
    uint32_t delivered = 0;
    if (record.Stream != nullptr && buffer.FrameCount >= 0) {
        const auto frames = static_cast<uint32_t>(buffer.FrameCount);
        delivered = buffer.FrameCount <= kMaxRequestFrames ? PullRequest(buffer, frames, record).delivered
                                                           : PullInChunks(buffer, frames, record);
    }
    buffer.FramesProduced = delivered;
    return delivered;
}

void CloseRecordStream(EffectSettings& record) {
    StoreRelaxed(record.BlockIndex, 0u);  // LoadPreset may reset it from another thread
    DestroyStreamState(record.Stream);
    record.Stream = nullptr;
}
