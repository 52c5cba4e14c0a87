/*
 * Computes the output expected of the plug-ins straight from the formula, without running them,
 * and holds small helpers to set controls and measure signals. RunningTremolo links the channels
 * through AsHeard first, then evaluates each sample on its own.
 */
#include "tests/lv2/running_reference.h"

#include <algorithm>
#include <cmath>

#include "tests/lv2/preset_controls.h"

StoredPreset AsHeard(StoredPreset preset) {
    if (preset.lockCh != 0) {
        preset.volR = preset.volL;
        preset.rFrec = preset.lFrec;
    }
    return preset;
}

std::vector<float> RunningTremolo(const Sound& input, const StoredPreset& preset, uint32_t firstPosition) {
    const std::array<ChannelSettings, 2> channels = ChannelsOf(AsHeard(preset));
    const auto width = static_cast<std::size_t>(input.channels);
    std::vector<float> output(input.samples.size());
    // Samples are interleaved: in stereo, index 5 is frame 2 of channel 1. Both channels of a
    // frame share one position, counted in 32 bits, so it wraps past the top.
    for (std::size_t i = 0; i < output.size(); ++i)
        output[i] = ReferenceTremolo(input.samples[i], firstPosition + static_cast<uint32_t>(i / width),
                                     static_cast<uint32_t>(input.sampleRate), channels[i % width]);
    return output;
}

void SetControls(Lv2Instance& instance, const StoredPreset& preset, const PluginVariant& variant) {
    for (const ControlSetting& control : ControlsOf(preset, variant))
        instance.SetControl(control.symbol, control.port);
}

const PluginVariant& VariantFor(int channels) { return kPluginVariants[channels == 1 ? 0 : 1]; }

Sound Constant(int channels, int sampleRate, std::size_t frames, float level) {
    return {channels, sampleRate, std::vector<float>(frames * static_cast<std::size_t>(channels), level)};
}

// Compares samples one frame apart, so channels never mix: stereo {0.1, 0.5, 0.2, 0.5} gives 0.1.
// Fewer than two frames give 0.
float LargestStep(const std::vector<float>& interleaved, int channels) {
    const auto width = static_cast<std::size_t>(channels);
    float largest = 0.0f;
    for (std::size_t i = width; i < interleaved.size(); ++i)
        largest = std::max(largest, std::fabs(interleaved[i] - interleaved[i - width]));
    return largest;
}

// The reverse of the layout ControlsOf uses; the flags return to signed, the rest stay as stored.
StoredPreset PresetOf(const StoredValues& v) {
    const auto flag = [](uint32_t stored) { return static_cast<int32_t>(stored); };
    return {v[0], v[1], v[2], v[3], v[4], flag(v[5]), flag(v[6]), flag(v[7]), flag(v[8])};
}
