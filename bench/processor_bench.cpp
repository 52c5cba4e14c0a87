// The plug-ins' processor per sample, stereo at 48 kHz in host runs of 64
// frames: with steady controls (the kernel), after one control change (the
// kernel again once the 5 ms glide is over), under an automation that moves
// a control at every run (the gliding tremolo throughout), in tempo sync and
// with a stereo phase offset (the channels in kernel runs of their own).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "lv2/tremolo_processor.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kRun = 64;

enum class Scene { Steady, AfterOneChange, AutomatedEveryRun, Synced, PhaseOffset };

class Stereo {
public:
    Stereo() {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> sample(-0.9f, 0.9f);
        for (auto& channel : samples_)
            for (float& s : channel) s = sample(random);
    }
    const float* const* Inputs() const { return inputs_.data(); }
    float* const* Outputs() { return outputs_.data(); }
    float Last() const { return out_[1][kRun - 1]; }

private:
    std::array<std::array<float, kRun>, 2> samples_{}, out_{};
    std::array<const float*, 2> inputs_{samples_[0].data(), samples_[1].data()};
    std::array<float*, 2> outputs_{out_[0].data(), out_[1].data()};
};

void SetDefaults(EffectSettings& record) {
    record.DryOut = 0.5;
    record.VolL = record.VolR = 0.8;
    record.LFrec = 9.0;
    record.RFrec = 4.5;
}

void RunProcessor(benchmark::State& state, Scene scene) {
    TremoloProcessor processor(2, kRate);
    Stereo buffers;
    SetDefaults(processor.Record());
    processor.Restart();
    processor.ParametersChanged();
    ProcessorOptions options;
    if (scene == Scene::Synced) options.sync = true;
    if (scene == Scene::PhaseOffset) options.phaseDegrees = 90.0;
    processor.SetOptions(options);
    if (scene == Scene::Synced) processor.FollowTimeline({std::nullopt, false, Tempo{128, 4, 4}, 0.0});
    processor.SetEnabled(true);
    processor.Process(buffers.Inputs(), buffers.Outputs(), kRun);
    if (scene == Scene::AfterOneChange) {
        processor.Record().VolL = 0.7;
        processor.ParametersChanged();
        for (int i = 0; i < 100; ++i) processor.Process(buffers.Inputs(), buffers.Outputs(), kRun);
    }
    bool up = false;
    for (auto _ : state) {
        if (scene == Scene::AutomatedEveryRun) {
            processor.Record().VolL = (up = !up) ? 0.81 : 0.8;
            processor.ParametersChanged();
        }
        processor.Process(buffers.Inputs(), buffers.Outputs(), kRun);
        benchmark::DoNotOptimize(buffers.Last());
        benchmark::ClobberMemory();
    }
    state.counters["on_kernel"] = processor.OnKernel() ? 1 : 0;
    // Seconds per sample with a unit prefix: "1.3n" is 1.3 ns.
    state.counters["per_sample"] = benchmark::Counter(
        2.0 * kRun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(RunProcessor, steady, Scene::Steady);
BENCHMARK_CAPTURE(RunProcessor, after_one_change, Scene::AfterOneChange);
BENCHMARK_CAPTURE(RunProcessor, automated_every_run, Scene::AutomatedEveryRun);
BENCHMARK_CAPTURE(RunProcessor, synced, Scene::Synced);
BENCHMARK_CAPTURE(RunProcessor, phase_offset, Scene::PhaseOffset);

}  // namespace

BENCHMARK_MAIN();
