// The kernel's cost per sample as a plain timing loop, for the Windows
// build under Wine, where Google Benchmark is not to be had: every path
// this processor runs beside the reference loop built the same way and a
// copy of the same buffers, each the best of several runs over the same
// stretch of stream, and ProcessStream of the library itself, loaded as a
// host loads it. Figures for a report, never a test. With a path's name as
// its argument it times that path alone (the reference shows as 0), for a
// profiler; with --exactness_samples=N it makes the long exactness run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/bench_channels.h"
#include "dsp/tremolo_kernel.h"
#include "dsp/tremolo_kernel_paths.h"
#include "tests/dsp/kernel_comparison.h"
#include "tests/support/test_host.h"

namespace {

constexpr int kRuns = 7;

struct Scenario {
    const char* name;
    std::size_t channels;
    uint32_t firstBlock;
    bool unequalRates;
};

constexpr Scenario kScenarios[] = {
    {"stereo, equal rates", 2, 0, false},
    {"stereo, unequal rates", 2, 0, true},
    {"mono", 1, 0, false},
    {"stereo near 2^31", 2, kBlockNear2To31, false},
};

using Clock = std::chrono::steady_clock;

// The best of kRuns runs over kStretchBlocks blocks, in nanoseconds per
// sample; each run of blocks is timed between refills.
template <class Work>
double BestNanosecondsPerSample(std::size_t samplesPerBlock, Channels& channels, Work work) {
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        Clock::duration total{};
        for (uint32_t block = 0; block < kStretchBlocks; block += kBlocksPerFill) {
            channels.Fill();
            const Clock::time_point start = Clock::now();
            for (uint32_t b = 0; b < kBlocksPerFill; ++b) work(block + b);
            total += Clock::now() - start;
        }
        best = std::min(best, std::chrono::duration<double, std::nano>(total).count());
    }
    return best / (double(kStretchBlocks) * double(samplesPerBlock));
}

template <class Kernel>
double KernelNanoseconds(const Scenario& scenario, Kernel kernel) {
    Channels channels(scenario.channels, kBlockFrames);
    StreamBuffer block{};
    channels.Describe(block, kBlockFrames);
    EffectSettings settings = StreamingSettings(scenario.unequalRates);
    return BestNanosecondsPerSample(kBlockFrames * scenario.channels, channels, [&](uint32_t b) {
        settings.BlockIndex = scenario.firstBlock + b;
        kernel(block, kBlockFrames, settings);
    });
}

// The library's ProcessStream, its record set as the scenario's, pulling
// blocks from a callback that leaves the samples in place.
double ProcessStreamNanoseconds(const Scenario& scenario) {
    Channels channels(scenario.channels, kBlockFrames);
    StreamBuffer request{};
    channels.Describe(request, kBlockFrames);
    const Record record = NewDefaultRecord();
    const auto deliverInPlace = [](void*, StreamBuffer* buffer) { return static_cast<uint32_t>(buffer->FrameCount); };
    Plugin().SetStreamCallBack(deliverInPlace, nullptr, record.get());
    Plugin().OpenStream(record.get(), WaveFormat(static_cast<uint16_t>(scenario.channels), 48000).data());
    const EffectSettings settings = StreamingSettings(scenario.unequalRates);
    record->DryOut = settings.DryOut, record->VolL = settings.VolL, record->VolR = settings.VolR;
    record->LFrec = settings.LFrec, record->RFrec = settings.RFrec;
    return BestNanosecondsPerSample(kBlockFrames * scenario.channels, channels, [&](uint32_t b) {
        record->BlockIndex = scenario.firstBlock + b;
        Plugin().ProcessStream(&request, record.get());
    });
}

double CopyNanoseconds(std::size_t count) {
    Channels source(count, kBlockFrames), target(count, kBlockFrames, 256);
    return BestNanosecondsPerSample(kBlockFrames * count, source, [&](uint32_t) {
        for (std::size_t c = 0; c < count; ++c) std::memcpy(target[c], source[c], kBlockFrames * sizeof(float));
        __asm__ volatile("" : : : "memory");
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = LongExactnessRun(argc, argv)) return *status;
    const char* only = argc > 1 ? argv[1] : nullptr;
    const double copy = CopyNanoseconds(2);
    std::printf("memcpy of the same buffers: %.4f ns per sample\n", copy);
    for (const Scenario& scenario : kScenarios) {
        const double reference = only ? 0.0 : KernelNanoseconds(scenario, &ApplyTremoloReference);
        std::printf("%s: reference %.3f ns per sample\n", scenario.name, reference);
        for (KernelPath path : kKernelPaths) {
            if (!KernelPathAvailable(path) || (only && std::strcmp(only, NameOf(path)) != 0)) continue;
            const double ns = KernelNanoseconds(scenario, [path](StreamBuffer& b, uint32_t n, EffectSettings& s) {
                ApplyTremoloWith(path, b, n, s);
            });
            std::printf("  %-7s %.3f ns per sample, %.2fx the reference, %.1fx memcpy\n", NameOf(path), ns,
                        reference / ns, ns / copy);
        }
        if (!only) std::printf("  ProcessStream of %s: %.3f ns per sample\n", PluginFileName().c_str(),
                               ProcessStreamNanoseconds(scenario));
    }
    return 0;
}
