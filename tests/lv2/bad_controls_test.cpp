// Whatever a host writes to a control, the sound stays finite: a value that
// is not a number, or infinite, counts as the control's default, and one
// beyond the range as the range's nearer end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/lv2/module_host.h"
#include "tests/lv2/running_reference.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct BadValue {
    float sent;
    float (*meant)(const TremoloKindInfo& kind, float defaultValue);
};

const BadValue kBadValues[] = {
    {std::numeric_limits<float>::quiet_NaN(), [](const TremoloKindInfo&, float d) { return d; }},
    {kInfinity, [](const TremoloKindInfo&, float d) { return d; }},
    {-kInfinity, [](const TremoloKindInfo&, float d) { return d; }},
    {1e30f, [](const TremoloKindInfo& k, float) { return static_cast<float>(k.maximum); }},
    {-1e30f, [](const TremoloKindInfo& k, float) { return static_cast<float>(k.minimum); }},
    {-0.05f, [](const TremoloKindInfo& k, float) { return static_cast<float>(k.minimum); }},
};

bool AllFinite(const std::vector<float>& samples) {
    for (const float sample : samples)
        if (!std::isfinite(sample)) return false;
    return true;
}

std::vector<float> ProcessedWith(const Lv2Module& module, const Sound& input, const char* symbol, float value) {
    Lv2Instance instance(module, kPluginVariants[1], input.sampleRate);
    instance.SetControl(symbol, value);
    return instance.Process(input, std::vector<uint32_t>{512});
}

TEST(Lv2BadControls, CountAsTheDefaultOrTheNearerEnd) {
    const Lv2Module module;
    const Sound input = Noise(2, 44100, 4096, 0.9f);
    for (const uint8_t row : kStereoControls) {
        const ParameterDescriptor& parameter = kParameterTable[row];
        const std::string symbol = SymbolOf(parameter);
        for (const BadValue& bad : kBadValues) {
            SCOPED_TRACE(testing::Message() << symbol << " = " << bad.sent);
            const float meant = bad.meant(parameter.kind(), static_cast<float>(DefaultOf(parameter)));
            const std::vector<float> output = ProcessedWith(module, input, symbol.c_str(), bad.sent);
            EXPECT_TRUE(AllFinite(output));
            EXPECT_TRUE(SameSamples(output, ProcessedWith(module, input, symbol.c_str(), meant)));
        }
    }
}

// The bypass switch is on by default, so a host that garbles it still hears
// the effect.
TEST(Lv2BadControls, LeaveTheEffectOnWhenTheBypassIsNotANumber) {
    const Lv2Module module;
    const Sound input = Noise(2, 44100, 4096, 0.9f);
    for (const float sent : {std::numeric_limits<float>::quiet_NaN(), kInfinity, -kInfinity}) {
        SCOPED_TRACE(sent);
        EXPECT_TRUE(SameSamples(ProcessedWith(module, input, "enabled", sent), RunningTremolo(input, kDefaultPreset)));
    }
}

// The output is at most twice the input in magnitude (a full modulated share
// plus a full dry one), so every input up to half the largest float gives a
// finite output, on the kernel, while gliding, across a jump's cross-fade and
// through the bypass fade.
TEST(Lv2Extremes, InputsUpToHalfTheLargestFloatGiveFiniteOutput) {
    const Lv2Module module;
    constexpr float kHalfLargest = std::numeric_limits<float>::max() / 2;
    Sound input = Constant(2, 48000, 8192, kHalfLargest);
    for (std::size_t i = 1; i < input.samples.size(); i += 3) input.samples[i] = -kHalfLargest;
    Lv2Instance instance(module, kPluginVariants[1], 48000, true);
    for (const char* full : {"DryOut", "VolL", "VolR"}) instance.SetControl(full, 1.0f);
    const std::vector<float> output =
        instance.Process(input, std::vector<uint32_t>{512}, kSeparateBuffers, [](Lv2Instance& host, std::size_t n) {
            if (n == 0) host.QueuePosition(1000, 1.0f);
            if (n == 2048) host.SetControl("LFrec", 3.0f);
            if (n == 4096) host.QueuePosition(123456, 1.0f);
            if (n == 6144) host.SetControl("enabled", 0.0f);
        });
    EXPECT_TRUE(AllFinite(output));
}

}  // namespace
