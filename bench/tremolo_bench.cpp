// Cost of the effect per sample, beside a plain copy of the same buffers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "dsp/channel_array.h"
#include "dsp/tremolo_kernel.h"
#include "plugin/entry_points.h"

namespace {

constexpr uint32_t kBlockFrames = 4096;
constexpr std::size_t kChannels = 2;

// Channel memory at chosen offsets from 4 KiB boundaries: a copy whose
// destination lies just past a 4 KiB multiple from its source runs many
// times slower and would misstate the reference figure.
class Channels {
public:
    explicit Channels(std::size_t frames, std::size_t offsetBytes = 0) {
        for (std::size_t c = 0; c < kChannels; ++c) {
            const std::size_t bytes = frames * sizeof(float) + 4096 + offsetBytes;
            void* memory = std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096);
            memory_.push_back(memory);
            auto* samples = reinterpret_cast<float*>(static_cast<char*>(memory) + offsetBytes + c * 1024);
            for (std::size_t j = 0; j < frames; ++j) samples[j] = float(j % 200) / 100.0f - 1.0f;
            pointers_.push_back(samples);
        }
    }
    ~Channels() {
        for (void* m : memory_) std::free(m);
    }
    float* operator[](std::size_t c) { return pointers_[c]; }
    void Describe(StreamBuffer& buffer, int32_t frames) {
        buffer.Channels.First = pointers_.data();
        buffer.Channels.Last = pointers_.data() + pointers_.size();
        buffer.FrameCount = frames;
    }

private:
    std::vector<void*> memory_;
    std::vector<float*> pointers_;
};

EffectSettings StreamingSettings() {
    EffectSettings s{};
    s.DryOut = 0.5, s.VolL = s.VolR = 0.8, s.LFrec = s.RFrec = 9.0;
    s.SampleRate = 48000;
    return s;
}

void PerSample(benchmark::State& state, std::size_t samplesPerIteration) {
    // Reported in seconds with a unit prefix: "14.0n" is 14 ns per sample.
    state.counters["per_sample"] = benchmark::Counter(
        double(samplesPerIteration), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ApplyTremolo(benchmark::State& state) {
    Channels channels(kBlockFrames);
    StreamBuffer block{};
    channels.Describe(block, kBlockFrames);
    EffectSettings settings = StreamingSettings();
    for (auto _ : state) {
        ApplyTremolo(block, kBlockFrames, settings);
        benchmark::DoNotOptimize(channels[0][kBlockFrames - 1]);
        benchmark::ClobberMemory();
    }
    PerSample(state, kBlockFrames * kChannels);
}
BENCHMARK(BM_ApplyTremolo);

// The raw audio is left in place: the callback only reports it delivered.
uint32_t DeliverInPlace(void*, StreamBuffer* buffer) { return static_cast<uint32_t>(buffer->FrameCount); }

void BM_ProcessStream(benchmark::State& state) {
    const auto frames = static_cast<int32_t>(state.range(0));
    Channels channels(static_cast<std::size_t>(frames));
    StreamBuffer request{};
    channels.Describe(request, frames);
    EffectSettings* record = nullptr;
    Initialize(nullptr, nullptr, nullptr, &record);
    SetStreamCallBack(&DeliverInPlace, nullptr, record);
    const uint8_t format[18] = {3, 0, 2, 0, 0x80, 0xBB, 0, 0};  // float, stereo, 48000 Hz
    OpenStream(record, format);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ProcessStream(&request, record));
        benchmark::ClobberMemory();
    }
    CloseStream(record);
    Free(record);
    PerSample(state, std::size_t(frames) * kChannels);
}
BENCHMARK(BM_ProcessStream)->Arg(4096)->Arg(48000);

void BM_CopySameBuffers(benchmark::State& state) {
    Channels source(kBlockFrames), target(kBlockFrames, 256);
    for (auto _ : state) {
        for (std::size_t c = 0; c < kChannels; ++c) std::memcpy(target[c], source[c], kBlockFrames * sizeof(float));
        benchmark::ClobberMemory();
    }
    PerSample(state, kBlockFrames * kChannels);
}
BENCHMARK(BM_CopySameBuffers);

}  // namespace
