// The LV2 plug-ins' port of each DAW parameter, for the window they share:
// the record's controls lead both, the processor's follow the timeline
// port in LV2, the bypass is the "enabled" switch, upside down, and the
// window's outputs end both.
#pragma once

#include <cstdint>
#include <optional>

#include "dpf/daw_values.h"
#include "dpf/parameter_layout.h"

constexpr uint32_t Lv2PortOf(const PluginVariant& variant, uint32_t index) {
    const auto records = static_cast<uint32_t>(variant.controls.size());
    const DawParameter daw = DawParameterAt(variant, index);
    switch (daw.kind) {
        case DawParameterKind::Record: break;
        case DawParameterKind::Processor: return ProcessorPortIndex(variant, index - records);
        case DawParameterKind::Bypass: return EnabledPortIndex(variant);
        case DawParameterKind::Output: return PositionPortIndex(variant, static_cast<DawOutput>(daw.row));
    }
    return index;
}

// None for the audio and the timeline.
constexpr std::optional<uint32_t> DawParameterOfPort(const PluginVariant& variant, uint32_t port) {
    for (uint32_t i = 0; i < DawParameterCount(variant); ++i)
        if (Lv2PortOf(variant, i) == port) return i;
    return std::nullopt;
}

// A value between the two: the bypass turns over, and a level is a share
// on its LV2 port where the DAW parameter has it in percent.
inline float Lv2ValueOfDaw(const PluginVariant& variant, uint32_t index, float value) {
    if (DawParameterAt(variant, index).kind == DawParameterKind::Bypass) return 1.0f - value;
    return ToRecordControl(variant, index, value);
}
inline float DawValueOfLv2(const PluginVariant& variant, uint32_t index, float value) {
    if (DawParameterAt(variant, index).kind == DawParameterKind::Bypass) return 1.0f - value;
    return ToDawValue(variant, index, value);
}

// Every DAW parameter has a port of its own, a control port.
static_assert([] {
    for (const PluginVariant& variant : kPluginVariants)
        for (uint32_t i = 0; i < DawParameterCount(variant); ++i) {
            const uint32_t port = Lv2PortOf(variant, i);
            if (DawParameterOfPort(variant, port) != i || port == TimelinePortIndex(variant) ||
                (port >= AudioPortIndex(variant, AudioDirection::Input, 0) && port < EnabledPortIndex(variant)))
                return false;
        }
    return true;
}());
