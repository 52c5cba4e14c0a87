// A minimal host for tests: its own buffers, a scripted pull callback, and
// records that are closed and freed on scope exit.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "plugin/effect_settings.h"
#include "tests/support/plugin_library.h"

// A wave format in the 18-byte WAVEFORMATEX layout: IEEE float samples.
std::array<uint8_t, 18> WaveFormat(uint16_t channels, uint32_t sampleRate);

struct RecordCloser {
    void operator()(EffectSettings* record) const;
};
using Record = std::unique_ptr<EffectSettings, RecordCloser>;

// A record with the default parameters, from the library's Initialize.
Record NewDefaultRecord();

// Channels in a buffer: pointers from First to Last.
inline std::size_t ChannelsIn(const ChannelPointerArray& a) { return static_cast<std::size_t>(a.Last - a.First); }

// The nine parameters of two records are bit for bit the same.
inline bool SameParameters(const EffectSettings& a, const EffectSettings& b) {
    for (const ParameterDescriptor& p : kParameterTable) {
        const bool same = p.form == StoredForm::Hundredths
                              ? std::memcmp(&(a.*p.realField), &(b.*p.realField), sizeof(double)) == 0
                              : a.*p.flagField == b.*p.flagField;
        if (!same) return false;
    }
    return true;
}

// A host-owned block of non-interleaved channels.
class HostBuffer {
public:
    HostBuffer(std::size_t channels, std::size_t frames, float fill = 0.0f);
    StreamBuffer& get() { return buffer_; }
    std::vector<float>& channel(std::size_t c) { return samples_[c]; }

private:
    std::vector<std::vector<float>> samples_;
    std::vector<float*> pointers_;
    StreamBuffer buffer_{};
};

// What the callback saw of one request.
struct Request {
    StreamBuffer* buffer;
    int32_t frameCount;
    uint32_t previousFramesProduced;
    std::vector<float*> channels;
};

// A pull callback that writes sample(channel, frame) for consecutive frames
// and answers each request with the next entry of `replies` (frames it
// claims to have written; kFill for the whole request).
class ScriptedSource {
public:
    static constexpr uint32_t kFill = 0xFFFFFFFFu;

    std::function<float(std::size_t channel, uint64_t frame)> sample = [](std::size_t, uint64_t) {
        return 1.0f;
    };
    std::vector<uint32_t> replies;
    std::vector<Request> requests;
    // Runs inside the callback after each request is answered, as a host
    // that re-registers from its callback does.
    std::function<void()> afterAnswer;

    // Registers this source as the record's callback.
    void AttachTo(EffectSettings* record);

private:
    static uint32_t CallBack(void* context, StreamBuffer* buffer);
    uint32_t Answer(StreamBuffer& buffer);
    uint64_t nextFrame_ = 0;
};
