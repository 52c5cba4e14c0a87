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

// What a host sets a record's parameter to for a stored value: the value as
// its generic controls show it, a share in percent (hundredths 80 as 80), a
// rate in hertz, a switch 0 or 1.
double HostValueOf(const ParameterDescriptor& parameter, uint32_t stored);

// The range a host shows of a kind and its unit.
struct ShownRange {
    double minimum, maximum;
    const char* unit;
};
ShownRange ShownRangeOf(TremoloParameterKind kind);
