#include "host/preset_parameters.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "base/ascii_case.h"
#include "host/host_error.h"

namespace {

const ParameterInfo* FindParameter(std::string_view key) {
    for (const ParameterInfo& parameter : Parameters())
        if (SameIgnoringAsciiCase(parameter.key, key)) return &parameter;
    return nullptr;
}

// The whole text as a finite number, in the "C" locale's form.
std::optional<double> Number(std::string_view text) {
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::string Shortest(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

bool InRange(const ParameterInfo& parameter, double value) {
    const TremoloKindInfo& kind = KindOf(parameter);
    if (!KeptAsHundredths(parameter)) return value == kind.minimum || value == kind.maximum;
    return value >= kind.minimum && value <= kind.maximum;
}

[[noreturn]] void Refuse(const std::string& what) { throw UsageError("--set " + what); }

}  // namespace

ParameterSetting ParseParameterSetting(std::string_view keyAndValue) {
    const std::size_t equals = keyAndValue.find('=');
    if (equals == std::string_view::npos) Refuse("takes KEY=VALUE, not '" + std::string(keyAndValue) + "'");
    const std::string_view key = keyAndValue.substr(0, equals);
    const std::string_view text = keyAndValue.substr(equals + 1);
    const ParameterInfo* parameter = FindParameter(key);
    if (parameter == nullptr)
        Refuse("knows no parameter '" + std::string(key) + "'; the keys are " + ParameterKeyList());
    const std::optional<double> value = Number(text);
    if (!value || !InRange(*parameter, *value))
        Refuse(std::string(parameter->key) + " takes " + RangeText(*parameter) + ", not '" + std::string(text) + "'");
    const double stored = KeptAsHundredths(*parameter) ? std::trunc(*value * KindOf(*parameter).storedScale) : *value;
    return {parameter, static_cast<int32_t>(stored)};
}

double HundredthsValue(const ParameterInfo& parameter, int32_t stored) {
    return static_cast<uint32_t>(stored) / KindOf(parameter).storedScale;
}

std::string RecordValueText(const ParameterInfo& parameter, int32_t stored) {
    if (!KeptAsHundredths(parameter)) return std::to_string(stored);
    return Shortest(HundredthsValue(parameter, stored));
}

std::string ReadableValueText(const ParameterInfo& parameter, int32_t stored) {
    if (!KeptAsHundredths(parameter)) return stored == 0 ? "off" : stored == 1 ? "on" : std::to_string(stored);
    const TremoloKindInfo& kind = KindOf(parameter);
    return Shortest(HundredthsValue(parameter, stored) * kind.unitScale) + " " + kind.unit;
}

std::string RangeText(const ParameterInfo& parameter) {
    const TremoloKindInfo& kind = KindOf(parameter);
    const std::string bounds = Shortest(kind.minimum) + (KeptAsHundredths(parameter) ? " to " : " or ") +
                               Shortest(kind.maximum);
    if (!KeptAsHundredths(parameter)) return bounds;
    if (kind.unitScale == 1.0) return bounds + " " + kind.unit;
    return bounds + " (" + Shortest(kind.minimum * kind.unitScale) + " to " + Shortest(kind.maximum * kind.unitScale) +
           " " + kind.unit + ")";
}

std::string ParameterKeyList() {
    std::string keys;
    for (const ParameterInfo& parameter : Parameters()) keys += (keys.empty() ? "" : ", ") + std::string(parameter.key);
    return keys;
}
