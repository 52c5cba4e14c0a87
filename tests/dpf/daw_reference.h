// What the DAW plug-ins must give, for the tests' hosts: the library's
// kernel on generated input.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "lv2/lv2_ports.h"
#include "tests/dpf/audio_blocks.h"

inline constexpr double kSampleRate = 48000;
inline constexpr uint32_t kMaxBlock = 4096;

inline const PluginVariant& VariantOf(int channels) { return kPluginVariants[channels - 1]; }

Channels Noise(int channels, std::size_t frames, unsigned seed = 7);

// The library's kernel on the input, every frame at its running position,
// the channels linked as the plug-ins sound them.
Channels Kernel(const Channels& input, const StoredValues& values, double sampleRate = kSampleRate);

void ExpectSameBits(const Channels& expected, const Channels& actual);
