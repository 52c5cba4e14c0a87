#include "host/preset_parameters.h"

#include <charconv>
#include <cmath>

#include "base/ascii_case.h"
#include "host/host_error.h"

namespace {

// A stored value may be written as either reading of its 32 bits.
bool Fits32Bits(double stored) { return stored >= INT32_MIN && stored <= UINT32_MAX; }

const PresetParameter* FindParameter(std::string_view key) {
    for (const PresetParameter& parameter : kPresetParameters)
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

// The stored form as a whole number (hundredths truncated toward zero), or
// nothing when the text is no number of the parameter's kind.
std::optional<double> StoredNumber(const PresetParameter& parameter, std::string_view text) {
    const std::optional<double> value = Number(text);
    if (!value) return std::nullopt;
    if (parameter.form == StoredForm::Hundredths) return std::trunc(*value * 100.0);
    if (std::trunc(*value) != *value) return std::nullopt;
    return value;
}

[[noreturn]] void Refuse(const std::string& what) { throw UsageError("--set " + what); }

}  // namespace

ParameterSetting ParseParameterSetting(std::string_view keyAndValue) {
    const std::size_t equals = keyAndValue.find('=');
    if (equals == std::string_view::npos) Refuse("takes KEY=VALUE, not '" + std::string(keyAndValue) + "'");
    const std::string_view key = keyAndValue.substr(0, equals);
    const std::string_view value = keyAndValue.substr(equals + 1);
    const PresetParameter* parameter = FindParameter(key);
    if (parameter == nullptr)
        Refuse("knows no parameter '" + std::string(key) + "'; the keys are " + ParameterKeyList());
    const std::optional<double> stored = StoredNumber(*parameter, value);
    const std::string what = parameter->form == StoredForm::Hundredths ? "a number" : "a whole number";
    if (!stored) Refuse(std::string(parameter->key) + " takes " + what + ", not '" + std::string(value) + "'");
    if (!Fits32Bits(*stored))
        Refuse(std::string(parameter->key) + "=" + std::string(value) + " does not fit the 32 bits a preset stores");
    const auto bits = static_cast<uint32_t>(static_cast<int64_t>(*stored));
    return {parameter, static_cast<int32_t>(bits)};
}

std::string RecordValueText(const PresetParameter& parameter, int32_t stored) {
    if (parameter.form == StoredForm::Flag) return std::to_string(stored);
    char text[32];
    const double value = static_cast<uint32_t>(stored) / 100.0;
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string ParameterKeyList(std::optional<StoredForm> only) {
    std::string keys;
    for (const PresetParameter& parameter : kPresetParameters) {
        if (only && parameter.form != *only) continue;
        if (!keys.empty()) keys += ", ";
        keys += parameter.key;
    }
    return keys;
}
