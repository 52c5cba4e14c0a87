// The LV2 plug-ins' ports, all derived from the parameter table so that the
// Turtle description, the plug-in and the presets cannot disagree.
//
//  index                          mono        stereo
//  0 .. 8   controls, table order  DryOut .. LockCh
//  9                               in          in_l
//  10                              out         in_r
//  11                                          out_l
//  12                                          out_r
#pragma once

#include <cstdint>
#include <string>

#include "plugin/effect_settings.h"

enum class ControlKind {
    Share,      // a gain from 0 to 1
    Frequency,  // an oscillator frequency in Hz, on a logarithmic scale
    Toggle,     // a flag
};

struct ControlRange {
    double minimum;
    double maximum;
};

ControlKind KindOf(const ParameterDescriptor& parameter);
// The ranges the settings window keeps the values in.
ControlRange RangeOf(ControlKind kind);
// The table's default, in the record's units.
double DefaultOf(const ParameterDescriptor& parameter);
// The key, which serves as the port's symbol and name.
std::string SymbolOf(const ParameterDescriptor& parameter);

struct PluginVariant {
    const char* uri;
    const char* label;  // follows the effect's name
    uint32_t channels;
};

inline constexpr PluginVariant kPluginVariants[] = {
    {"urn:quorvel:tremolo:mono", "Mono", 1},
    {"urn:quorvel:tremolo:stereo", "Stereo", 2},
};

inline constexpr uint32_t kControlPorts = kParameterCount;

enum class AudioDirection { Input, Output };

constexpr uint32_t AudioPortIndex(const PluginVariant& variant, AudioDirection direction, uint32_t channel) {
    return kControlPorts + (direction == AudioDirection::Output ? variant.channels : 0) + channel;
}

constexpr uint32_t PortCount(const PluginVariant& variant) { return kControlPorts + 2 * variant.channels; }

// "in", "out" for mono; "in_l", "out_r" and so on for stereo.
std::string AudioSymbol(const PluginVariant& variant, AudioDirection direction, uint32_t channel);
// "In", "Out L" and so on.
std::string AudioName(const PluginVariant& variant, AudioDirection direction, uint32_t channel);
