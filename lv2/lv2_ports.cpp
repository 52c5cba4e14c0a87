#include "lv2/lv2_ports.h"

namespace {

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

double RecordValueOfStored(const ParameterDescriptor& parameter, uint32_t stored) {
    return parameter.form == StoredForm::Hundredths ? LoadConversion(stored)
                                                    : static_cast<double>(static_cast<int32_t>(stored));
}

double DefaultOf(const ParameterDescriptor& parameter) {
    return RecordValueOfStored(parameter, parameter.defaultStored);
}

std::string SymbolOf(const ParameterDescriptor& parameter) {
    std::string symbol;
    for (const char16_t* c = parameter.key; *c; ++c) symbol.push_back(static_cast<char>(*c));
    return symbol;
}

std::string WindowUri(const PluginVariant& variant) { return std::string(variant.uri) + ":window"; }

std::string AudioSymbol(const PluginVariant& variant, AudioDirection direction, uint32_t channel) {
    static const char* const kSides[2] = {"l", "r"};
    return DirectionWord(direction, false) + SideSuffix(variant, channel, "_", kSides);
}

std::string AudioName(const PluginVariant& variant, AudioDirection direction, uint32_t channel) {
    static const char* const kSides[2] = {"L", "R"};
    return DirectionWord(direction, true) + SideSuffix(variant, channel, " ", kSides);
}

namespace {

// The wording a plug-in of one channel gives the first channel's controls.
struct MonoWording {
    const char* symbol;
    const char* name;
    const char* comment;
};

constexpr MonoWording kMonoWordings[] = {
    {"VolL", "Volume", "Level of the modulated signal"},
    {"LFrec", "Rate", "Rate of the oscillator"},
    {"InvertL", "Invert", "On: the output is negated (its polarity, not a phase of the oscillator)"},
};

const MonoWording* MonoWordingOf(const PluginVariant& variant, const ParameterDescriptor& parameter) {
    if (variant.channels != 1) return nullptr;
    for (const MonoWording& wording : kMonoWordings)
        if (SymbolOf(parameter) == wording.symbol) return &wording;
    return nullptr;
}

}  // namespace

std::string ControlName(const PluginVariant& variant, const ParameterDescriptor& parameter) {
    const MonoWording* mono = MonoWordingOf(variant, parameter);
    return mono != nullptr ? mono->name : parameter.info->label;
}

std::string ControlComment(const PluginVariant& variant, const ParameterDescriptor& parameter) {
    if (const MonoWording* mono = MonoWordingOf(variant, parameter)) return mono->comment;
    if (IsChannelLink(parameter)) return "On: the right channel follows the left's volume, rate and note value";
    return parameter.info->description;
}

std::string ProcessorControlName(const PluginVariant& variant, const ProcessorControl& control) {
    return variant.channels == 1 ? control.monoLabel : control.label;
}
