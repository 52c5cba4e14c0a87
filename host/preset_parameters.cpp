#include "host/preset_parameters.h"

#include <algorithm>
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

std::string_view Trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

std::string Shortest(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The number that starts the text, in the "C" locale's form, and the unit
// after it (blanks between them allowed): in the kind's printed unit the
// number is scaled back to the record's units. Null when the text is neither.
std::optional<double> RecordNumber(const TremoloKindInfo& kind, std::string_view text) {
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end == text.data() || !std::isfinite(number)) return std::nullopt;
    const std::string_view unit = Trimmed(text.substr(static_cast<std::size_t>(end - text.data())));
    if (unit.empty()) return number;
    if (*kind.unit == '\0' || !SameIgnoringAsciiCase(unit, kind.unit)) return std::nullopt;
    return number / kind.unitScale;
}

// The switch words that ReadableValueText prints.
std::optional<double> SwitchWord(std::string_view text) {
    if (SameIgnoringAsciiCase(text, "off")) return 0.0;
    if (SameIgnoringAsciiCase(text, "on")) return 1.0;
    return std::nullopt;
}

std::optional<double> RecordValue(const ParameterInfo& parameter, std::string_view text) {
    if (!KeptAsHundredths(parameter))
        if (const std::optional<double> word = SwitchWord(text)) return word;
    return RecordNumber(KindOf(parameter), text);
}

// The stored count of the value as written in decimals: 0.29 in hundredths
// is 29, though its double times 100 is a little below; finer digits are
// truncated.
uint32_t StoredCount(double value, double storedScale) {
    const double hundredths = value * storedScale;
    const double nearest = std::round(hundredths);
    constexpr double kDecimalSlack = 1e-9;
    return static_cast<uint32_t>(std::abs(hundredths - nearest) <= kDecimalSlack * std::max(1.0, std::abs(nearest))
                                    ? nearest
                                    : std::trunc(hundredths));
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
    const std::string_view key = Trimmed(keyAndValue.substr(0, equals));
    const std::string_view text = Trimmed(keyAndValue.substr(equals + 1));
    const ParameterInfo* parameter = FindParameter(key);
    if (parameter == nullptr)
        Refuse("knows no parameter '" + std::string(key) + "'; the keys are " + ParameterKeyList());
    const std::optional<double> value = RecordValue(*parameter, text);
    if (!value || !InRange(*parameter, *value))
        Refuse(std::string(parameter->key) + " takes " + RangeText(*parameter) + ", not '" + std::string(text) + "'");
    return {parameter, KeptAsHundredths(*parameter) ? StoredCount(*value, KindOf(*parameter).storedScale)
                                                    : static_cast<uint32_t>(*value)};
}

std::string StoredText(uint32_t stored) { return std::to_string(static_cast<int32_t>(stored)); }

double HundredthsValue(const ParameterInfo& parameter, uint32_t stored) {
    return stored / KindOf(parameter).storedScale;
}

std::string RecordValueText(const ParameterInfo& parameter, uint32_t stored) {
    if (!KeptAsHundredths(parameter)) return StoredText(stored);
    return Shortest(HundredthsValue(parameter, stored));
}

std::string ReadableValueText(const ParameterInfo& parameter, uint32_t stored) {
    if (!KeptAsHundredths(parameter)) return stored == 0 ? "off" : stored == 1 ? "on" : StoredText(stored);
    const TremoloKindInfo& kind = KindOf(parameter);
    // Scaled before the division, so that 29 hundredths read 29 %, not 28.999...
    return Shortest(stored * kind.unitScale / kind.storedScale) + " " + kind.unit;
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
