#include "lv2/lv2_ports.h"

#include "dsp/tremolo_kernel_fields.h"

namespace {

bool IsFrequency(double EffectSettings::*field) {
    for (const ChannelFields& channel : kChannelFields)
        if (channel.frequency == field) return true;
    return false;
}

const char* DirectionWord(AudioDirection direction, bool capitalised) {
    if (direction == AudioDirection::Input) return capitalised ? "In" : "in";
    return capitalised ? "Out" : "out";
}

// The channel's side in stereo, nothing in mono.
std::string SideSuffix(const PluginVariant& variant, uint32_t channel, const char* separator,
                       const char* const (&sides)[2]) {
    if (variant.channels == 1) return "";
    return separator + std::string(sides[channel]);
}

}  // namespace

ControlKind KindOf(const ParameterDescriptor& parameter) {
    if (parameter.form == StoredForm::Flag) return ControlKind::Toggle;
    return IsFrequency(parameter.realField) ? ControlKind::Frequency : ControlKind::Share;
}

ControlRange RangeOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Share:
            return {0.0, 1.0};
        case ControlKind::Frequency:
            return {0.1, 100.0};
        case ControlKind::Toggle:
            return {0.0, 1.0};
    }
    return {0.0, 1.0};
}

double DefaultOf(const ParameterDescriptor& parameter) {
    return parameter.form == StoredForm::Hundredths ? LoadConversion(parameter.defaultStored)
                                                    : static_cast<double>(parameter.defaultStored);
}

std::string SymbolOf(const ParameterDescriptor& parameter) {
    std::string symbol;
    for (const char16_t* c = parameter.key; *c; ++c) symbol.push_back(static_cast<char>(*c));
    return symbol;
}

std::string AudioSymbol(const PluginVariant& variant, AudioDirection direction, uint32_t channel) {
    static const char* const kSides[2] = {"l", "r"};
    return DirectionWord(direction, false) + SideSuffix(variant, channel, "_", kSides);
}

std::string AudioName(const PluginVariant& variant, AudioDirection direction, uint32_t channel) {
    static const char* const kSides[2] = {"L", "R"};
    return DirectionWord(direction, true) + SideSuffix(variant, channel, " ", kSides);
}
