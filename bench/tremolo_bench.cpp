// Cost of the effect per sample, beside the reference loop and a plain copy
// of the same buffers. With --exactness_samples=N it instead compares the
// vector paths with the reference loop on N samples of random cases.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_channels.h"
#include "dsp/channel_array.h"
#include "dsp/tremolo_kernel.h"
#include "dsp/tremolo_kernel_paths.h"
#include "plugin/entry_points.h"
#include "tests/dsp/kernel_comparison.h"

namespace {

void PerSample(benchmark::State& state, std::size_t samplesPerIteration) {
    // Reported in seconds with a unit prefix: "14.0n" is 14 ns per sample.
    state.counters["per_sample"] = benchmark::Counter(
        double(samplesPerIteration), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using Kernel = void (*)(StreamBuffer&, uint32_t, EffectSettings&);

// Arguments: channels; the first block of the stretch (0: the start of a
// stream; 40960: after an hour; 524288: position 2^31, after 12 hours,
// where the cosine needs its large-argument reduction; 1048320: the last
// stretch before 2^32); and whether the right channel's rate differs from
// the left's.
void RunKernel(benchmark::State& state, Kernel kernel) {
    Channels channels(static_cast<std::size_t>(state.range(0)), kBlockFrames);
    const auto firstBlock = static_cast<uint32_t>(state.range(1));
    StreamBuffer block{};
    channels.Describe(block, kBlockFrames);
    EffectSettings settings = StreamingSettings(state.range(2) != 0);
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
    for (uint32_t firstBlock : {0u, 40960u, kBlockNear2To31, kBlockNear2To32}) {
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

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = LongExactnessRun(argc, argv)) return *status;
    RegisterPathBenchmarks(std::make_index_sequence<std::size(kKernelPaths)>());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
