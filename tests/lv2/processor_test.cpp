// The processor alone, as every plug-in format drives it: after a change
// it glides, then goes back to the kernel, with the oscillator's phase
// running on across both steps.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "lv2/tremolo_processor.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kRun = 64;
constexpr double kPi = 3.141592653589793;

struct ChangeCase {
    const char* name;
    void (*change)(EffectSettings& record);
};

// Runs of 64 frames on a constant 1 with the gain alone on the output; the
// record changes after `changeAt` frames. Returns the left channel.
std::vector<float> Render(TremoloProcessor& processor, std::size_t frames, std::size_t changeAt,
                          void (*change)(EffectSettings&)) {
    std::array<float, kRun> ones{}, left{}, right{};
    ones.fill(1.0f);
    const std::array<const float*, 2> inputs{ones.data(), ones.data()};
    const std::array<float*, 2> outputs{left.data(), right.data()};
    std::vector<float> output;
    for (std::size_t done = 0; done < frames; done += kRun) {
        if (done == changeAt) {
            change(processor.Record());
            processor.ParametersChanged();
        }
        processor.Process(inputs.data(), outputs.data(), kRun);
        output.insert(output.end(), left.begin(), left.end());
    }
    return output;
}

TEST(Processor, GoesBackToTheKernelOnceAGlideIsOverWithThePhaseRunningOn) {
    const ChangeCase cases[] = {
        {"volume", [](EffectSettings& r) { r.VolL = 0.5; }},
        {"rate", [](EffectSettings& r) { r.LFrec = 4.5; }},
        {"invert", [](EffectSettings& r) { r.InvertL = 1; }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TremoloProcessor processor(2, kRate);
        EffectSettings& record = processor.Record();
        record.VolL = record.VolR = 1.0;
        record.DisMain = 1;
        record.LFrec = record.RFrec = 9.0;
        processor.Restart();
        processor.ParametersChanged();
        processor.SetEnabled(true);
        constexpr std::size_t kChangeAt = 64 * 300, kFrames = 64 * 1500;
        const std::vector<float> output = Render(processor, kFrames, kChangeAt, c.change);
        EXPECT_TRUE(processor.OnKernel());
        // Long after the glide: the new settings, with the phase the old
        // rate reached at the change going on at the new one.
        EffectSettings after = processor.Record();
        const double turnsAtChange = 9.0 * kChangeAt / kRate;
        for (std::size_t n = kChangeAt + 1000; n < kFrames; n += 101) {
            const double turns = turnsAtChange + after.LFrec * static_cast<double>(n - kChangeAt) / kRate;
            const double gain = after.VolL * (std::cos(2 * kPi * turns) + 1) / 2 * (after.InvertL ? -1 : 1);
            EXPECT_NEAR(output[n], gain, 2e-3) << n;
        }
    }
}

}  // namespace
