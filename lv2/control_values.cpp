#include "lv2/control_values.h"

#include <bit>
#include <charconv>

double RecordValueOf(float control) {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, control);
    double value = control;
    std::from_chars(text, written.ptr, value);
    return value;
}

int32_t FlagOf(float control) { return control > 0.0f ? 1 : 0; }

void ControlReader::Read(const std::array<const float*, kControlPorts>& controls, EffectSettings& record) {
    for (std::size_t i = 0; i < kControlPorts; ++i) {
        const float control = *controls[i];
        const auto bits = std::bit_cast<uint32_t>(control);
        if (lastBits_[i] == bits) continue;
        lastBits_[i] = bits;
        const ParameterDescriptor& p = kParameterTable[i];
        if (p.form == StoredForm::Hundredths)
            record.*p.realField = RecordValueOf(control);
        else
            record.*p.flagField = FlagOf(control);
    }
}
