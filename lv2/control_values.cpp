#include "lv2/control_values.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

double RecordValueOf(float control) {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, control);
    double value = control;
    std::from_chars(text, written.ptr, value);
    return value;
}

int32_t FlagOf(float control) { return control > 0.0f ? 1 : 0; }

float SanitisedControl(float control, const ParameterDescriptor& parameter) {
    if (!std::isfinite(control)) return static_cast<float>(DefaultOf(parameter));
    const TremoloKindInfo& kind = parameter.kind();
    return std::clamp(control, static_cast<float>(kind.minimum), static_cast<float>(kind.maximum));
}

bool EnabledOf(float control) { return !std::isfinite(control) || control > 0.0f; }

bool ControlReader::Read(const std::array<const float*, kMaxControlPorts>& controls, EffectSettings& record) {
    bool changed = false;
    for (std::size_t port = 0; port < variant_.controls.size(); ++port) {
        const float control = *controls[port];
        const auto bits = std::bit_cast<uint32_t>(control);
        if (lastBits_[port] == bits) continue;
        lastBits_[port] = bits;
        const ParameterDescriptor& p = kParameterTable[variant_.controls[port]];
        const float value = SanitisedControl(control, p);
        if (p.form == StoredForm::Hundredths) {
            const double recorded = RecordValueOf(value);
            changed |= record.*p.realField != recorded;
            record.*p.realField = recorded;
        } else {
            const int32_t flag = FlagOf(value);
            changed |= record.*p.flagField != flag;
            record.*p.flagField = flag;
        }
    }
    return changed;
}
