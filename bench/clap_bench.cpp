// The CLAP plug-in's process call against its processor alone, on the
// kernel with the default controls: what the wrapper costs a block.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "lv2/tremolo_processor.h"
#include "tests/dpf/clap_host.h"

namespace {

constexpr uint32_t kSampleRate = 48000;

struct StereoBuffers {
    explicit StereoBuffers(uint32_t frames) : in(2, std::vector<float>(frames, 0.25f)), out(in) {
        for (int c = 0; c < 2; ++c) {
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
    Channels in, out;
    std::array<float*, 2> inputs{}, outputs{};
};

void BM_Processor(benchmark::State& state) {
    const auto frames = static_cast<uint32_t>(state.range(0));
    StereoBuffers buffers(frames);
    TremoloProcessor processor(2, kSampleRate);
    StoredToRecord(DefaultStoredValues(), processor.Record());
    processor.Restart();
    for (auto _ : state) {
        processor.Process(buffers.inputs.data(), buffers.outputs.data(), frames);
        benchmark::DoNotOptimize(buffers.out[0].data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

void BM_ClapPlugin(benchmark::State& state) {
    const auto frames = static_cast<uint32_t>(state.range(0));
    StereoBuffers buffers(frames);
    const ClapModule module(ClapModulePath(2));
    ClapInstance plugin(module, kSampleRate, frames);
    for (auto _ : state) {
        plugin.ProcessBlock(buffers.inputs.data(), buffers.outputs.data(), frames);
        benchmark::DoNotOptimize(buffers.out[0].data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

// The kernel's cost grows with the oscillator's position, so both run the
// same number of blocks from activation.
constexpr benchmark::IterationCount kBlocks = 100000;
BENCHMARK(BM_Processor)->Arg(64)->Arg(512)->Iterations(kBlocks);
BENCHMARK(BM_ClapPlugin)->Arg(64)->Arg(512)->Iterations(kBlocks);

}  // namespace

BENCHMARK_MAIN();
