#include "tests/lv2/preset_controls.h"

#include <array>
#include <charconv>

#include "lv2/lv2_ports.h"

namespace {

// StoredPreset's fields are in table order.
StoredValues StoredOf(const StoredPreset& p) {
    return {p.dryOut,
            p.volL,
            p.volR,
            p.lFrec,
            p.rFrec,
            static_cast<uint32_t>(p.invertL),
            static_cast<uint32_t>(p.invertR),
            static_cast<uint32_t>(p.disMain),
            static_cast<uint32_t>(p.lockCh)};
}

std::string ShortestText(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

std::vector<ControlSetting> ControlsOf(const StoredPreset& preset, const PluginVariant& variant) {
    const StoredValues stored = StoredOf(preset);
    std::vector<ControlSetting> controls;
    for (const uint8_t row : variant.controls) {
        const ParameterDescriptor& p = kParameterTable[row];
        const double value =
            p.form == StoredForm::Hundredths ? stored[row] / 100.0 : static_cast<int32_t>(stored[row]);
        controls.push_back({SymbolOf(p), ShortestText(value), static_cast<float>(value)});
    }
    return controls;
}

std::vector<std::string> HostSettingArguments(const std::vector<ControlSetting>& controls) {
    std::vector<std::string> arguments;
    for (const ControlSetting& control : controls)
        arguments.insert(arguments.end(), {"--set", control.symbol + "=" + control.text});
    return arguments;
}

std::vector<std::string> Lv2ApplyArguments(const std::vector<ControlSetting>& controls) {
    std::vector<std::string> arguments;
    for (const ControlSetting& control : controls)
        arguments.insert(arguments.end(), {"-c", control.symbol, control.text});
    return arguments;
}
