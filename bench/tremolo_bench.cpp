// Cost of the effect per sample, beside the reference loop and a plain copy
// of the same buffers. With --exactness_samples=N it instead compares the
// vector paths with the reference loop on N samples of random cases.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dsp/channel_array.h"
#include "dsp/tremolo_kernel.h"
#include "dsp/tremolo_kernel_paths.h"
#include "plugin/entry_points.h"
#include "tests/kernel/kernel_comparison.h"

namespace {

constexpr uint32_t kBlockFrames = 4096;
// Blocks in the stretch of stream that a kernel benchmark goes round: about
// 22 seconds at 48 kHz.
constexpr uint32_t kStretchBlocks = 256;
// Blocks processed before the samples are made afresh: few enough that
// they stay normal numbers, many enough that refilling costs nothing much.
constexpr uint32_t kBlocksPerFill = 16;

// Channel memory at chosen offsets from 4 KiB boundaries: a copy whose
// destination lies just past a 4 KiB multiple from its source runs many
// times slower and would misstate the reference figure.
class Channels {
public:
    Channels(std::size_t channels, std::size_t frames, std::size_t offsetBytes = 0) {
        for (std::size_t c = 0; c < channels; ++c) {
            const std::size_t bytes = frames * sizeof(float) + 4096 + offsetBytes;
            void* memory = std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096);
            memory_.push_back(memory);
            auto* samples = reinterpret_cast<float*>(static_cast<char*>(memory) + offsetBytes + c * 1024);
            pointers_.push_back(samples);
        }
        frames_ = frames;
        Fill();
    }
    // Repeated passes of the effect would take the samples down to
    // subnormal numbers and zeros, which no real signal is.
    void Fill() {
        for (float* samples : pointers_)
            for (std::size_t j = 0; j < frames_; ++j) samples[j] = float(j % 200) / 100.0f - 1.0f;
    }
    ~Channels() {
        for (void* m : memory_) std::free(m);
    }
    Channels(const Channels&) = delete;
    Channels& operator=(const Channels&) = delete;

    float* operator[](std::size_t c) { return pointers_[c]; }
    std::size_t size() const { return pointers_.size(); }
    void Describe(StreamBuffer& buffer, int32_t frames) {
        buffer.Channels.First = pointers_.data();
        buffer.Channels.Last = pointers_.data() + pointers_.size();
        buffer.FrameCount = frames;
    }

private:
    std::vector<void*> memory_;
    std::vector<float*> pointers_;
    std::size_t frames_;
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

using Kernel = void (*)(StreamBuffer&, uint32_t, EffectSettings&);

// Arguments: channels; the first block of the stretch (0: the start of a
// stream; 40960: after an hour; 524288: position 2^31, after 12 hours,
// where the cosine needs its large-argument reduction); and whether the
// right channel's rate differs from the left's.
void RunKernel(benchmark::State& state, Kernel kernel) {
    Channels channels(static_cast<std::size_t>(state.range(0)), kBlockFrames);
    const auto firstBlock = static_cast<uint32_t>(state.range(1));
    StreamBuffer block{};
    channels.Describe(block, kBlockFrames);
    EffectSettings settings = StreamingSettings();
    if (state.range(2) != 0) settings.RFrec = 7.0;
    settings.BlockIndex = firstBlock;
    for (auto _ : state) {
        if (settings.BlockIndex - firstBlock == kStretchBlocks) settings.BlockIndex = firstBlock;
        if ((settings.BlockIndex - firstBlock) % kBlocksPerFill == 0) {
            state.PauseTiming();
            channels.Fill();
            state.ResumeTiming();
        }
        kernel(block, kBlockFrames, settings);
        benchmark::DoNotOptimize(channels[0][kBlockFrames - 1]);
        benchmark::ClobberMemory();
    }
    PerSample(state, kBlockFrames * channels.size());
}

void StreamPositions(benchmark::internal::Benchmark* b) {
    b->ArgNames({"channels", "first_block", "unequal_rates"});
    for (int64_t firstBlock : {0, 40960, 524288}) {
        for (int64_t unequal : {0, 1}) b->Args({2, firstBlock, unequal});
        b->Args({1, firstBlock, 0});
    }
}

void BM_ApplyTremolo(benchmark::State& state) { RunKernel(state, &ApplyTremolo); }
BENCHMARK(BM_ApplyTremolo)->Apply(StreamPositions);

void BM_ApplyTremoloReference(benchmark::State& state) { RunKernel(state, &ApplyTremoloReference); }
BENCHMARK(BM_ApplyTremoloReference)->Apply(StreamPositions);

// Each path this processor has, by name, beside the one ApplyTremolo takes.
template <KernelPath kPath>
void OnPath(StreamBuffer& block, uint32_t frames, EffectSettings& settings) {
    ApplyTremoloWith(kPath, block, frames, settings);
}

template <std::size_t... kIndex>
void RegisterPathBenchmarks(std::index_sequence<kIndex...>) {
    const auto registerOne = [](KernelPath path, Kernel kernel) {
        if (!KernelPathAvailable(path)) return;
        const std::string name = std::string("BM_ApplyTremolo") + NameOf(path);
        benchmark::RegisterBenchmark(name.c_str(), RunKernel, kernel)->Apply(StreamPositions);
    };
    (registerOne(kKernelPaths[kIndex], &OnPath<kKernelPaths[kIndex]>), ...);
}

// The raw audio is left in place: the callback only reports it delivered.
uint32_t DeliverInPlace(void*, StreamBuffer* buffer) { return static_cast<uint32_t>(buffer->FrameCount); }

void BM_ProcessStream(benchmark::State& state) {
    const auto frames = static_cast<int32_t>(state.range(0));
    Channels channels(2, static_cast<std::size_t>(frames));
    StreamBuffer request{};
    channels.Describe(request, frames);
    EffectSettings* record = nullptr;
    Initialize(nullptr, nullptr, nullptr, &record);
    SetStreamCallBack(&DeliverInPlace, nullptr, record);
    const uint8_t format[18] = {3, 0, 2, 0, 0x80, 0xBB, 0, 0};  // float, stereo, 48000 Hz
    OpenStream(record, format);
    for (uint32_t call = 0; auto _ : state) {
        if (++call % kBlocksPerFill == 0) {
            state.PauseTiming();
            channels.Fill();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(ProcessStream(&request, record));
        benchmark::ClobberMemory();
    }
    CloseStream(record);
    Free(record);
    PerSample(state, std::size_t(frames) * channels.size());
}
BENCHMARK(BM_ProcessStream)->Arg(4096)->Arg(48000);

void BM_CopySameBuffers(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Channels source(count, kBlockFrames), target(count, kBlockFrames, 256);
    for (auto _ : state) {
        for (std::size_t c = 0; c < count; ++c) std::memcpy(target[c], source[c], kBlockFrames * sizeof(float));
        benchmark::ClobberMemory();
    }
    PerSample(state, kBlockFrames * count);
}
BENCHMARK(BM_CopySameBuffers)->ArgName("channels")->Arg(2)->Arg(1);

// Random cases until the samples are done, on every path this processor has.
int CompareWithReferenceFor(uint64_t samples) {
    std::mt19937_64 random(20250101);
    for (KernelPath path : kKernelPaths) {
        if (!KernelPathAvailable(path)) continue;
        uint64_t done = 0, cases = 0;
        while (done < samples) {
            const KernelCase c = RandomCase(random);
            if (const auto difference = CompareWithReference(path, c, random())) {
                std::printf("%s, %s: %s\n", NameOf(path), Describe(c).c_str(), difference->c_str());
                return 1;
            }
            done += uint64_t{c.frames} * c.channels;
            ++cases;
        }
        std::printf("%s: %llu samples in %llu cases, every output bit as the reference loop's\n", NameOf(path),
                    static_cast<unsigned long long>(done), static_cast<unsigned long long>(cases));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kExactness = "--exactness_samples=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(kExactness))
        return CompareWithReferenceFor(std::strtoull(argv[1] + kExactness.size(), nullptr, 10));
    RegisterPathBenchmarks(std::make_index_sequence<std::size(kKernelPaths)>());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
