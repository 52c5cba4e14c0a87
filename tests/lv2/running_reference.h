// What the plug-ins must give while they stay on the kernel: the effect's
// formula with every frame at its oscillator position.
#pragma once

#include <cstdint>
#include <vector>

#include "lv2/lv2_ports.h"
#include "tests/host/expected_output.h"
#include "tests/lv2/module_host.h"

// The preset as the plug-ins sound it: with the channels linked, the right
// takes the left's volume and rate.
StoredPreset AsHeard(StoredPreset preset);

// Frame i of the input at position firstPosition + i, the preset as heard.
std::vector<float> RunningTremolo(const Sound& input, const StoredPreset& preset, uint32_t firstPosition = 0);

// The preset's values on the variant's control ports.
void SetControls(Lv2Instance& instance, const StoredPreset& preset, const PluginVariant& variant);

const PluginVariant& VariantFor(int channels);

// A constant signal, on which any jump of the gain shows as a step.
Sound Constant(int channels, int sampleRate, std::size_t frames, float level);

// The largest difference between neighbouring frames of one channel.
float LargestStep(const std::vector<float>& interleaved, int channels);

// Stored values in table order, as StoredPreset holds them.
StoredPreset PresetOf(const StoredValues& values);
