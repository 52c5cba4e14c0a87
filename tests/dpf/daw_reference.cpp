/*
 * Builds the expected side of the plug-in tests: seeded noise goes through the tremolo kernel
 * directly, and the result is compared sample by sample with what a host got. The last two
 * functions convert stored values and ranges to a host's units.
 */
#include "tests/dpf/daw_reference.h"

#include <random>

#include "lv2/running_position.h"

Channels Noise(int channels, std::size_t frames, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-0.9f, 0.9f);
    Channels noise(channels, std::vector<float>(frames));
    for (auto& channel : noise)
        for (float& x : channel) x = sample(random);
    return noise;
}

Channels Kernel(const Channels& input, const StoredValues& values, double sampleRate) {
    EffectSettings settings{};
    StoredToRecord(values, settings);
    settings.SampleRate = static_cast<uint32_t>(sampleRate);
    // Under the lock the right channel takes the left's volume and rate; the inverts stay
    // separate.
    if (settings.LockCh != 0) {
        settings.VolR = settings.VolL;
        settings.RFrec = settings.LFrec;
    }
    // The kernel writes through the channel pointers, so it gets a copy and the caller's input
    // stays intact.
    Channels output = input;
    std::vector<float*> channels;
    for (auto& channel : output) channels.push_back(channel.data());
    uint32_t position = 0;
    ApplyTremoloAt(channels.data(), static_cast<uint32_t>(channels.size()), static_cast<uint32_t>(output[0].size()),
                   position, settings);
    return output;
}

void ExpectSameBits(const Channels& expected, const Channels& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t c = 0; c < expected.size(); ++c)
        for (std::size_t i = 0; i < expected[c].size(); ++i)
            if (expected[c][i] != actual[c][i])
                FAIL() << "channel " << c << " frame " << i << ": " << actual[c][i] << " for " << expected[c][i];
}

double HostValueOf(const ParameterDescriptor& parameter, uint32_t stored) {
    if (parameter.form == StoredForm::Flag) return static_cast<int32_t>(stored);
    // Stored 3333 becomes 33.33 Hz, while a share of 80 stays 80.
    return parameter.info->kind == TREMOLO_KIND_SHARE ? stored : stored / 100.0;
}

ShownRange ShownRangeOf(TremoloParameterKind kind) {
    switch (kind) {
        case TREMOLO_KIND_SHARE: return {0.0, 100.0, "%"};
        case TREMOLO_KIND_FREQUENCY: return {0.1, 100.0, "Hz"};
        default: return {0.0, 1.0, ""};
    }
}
