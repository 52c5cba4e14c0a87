#include "plugin/effect_settings.h"

#include <cmath>
#include <limits>

#include "plugin/relaxed_field.h"

StoredValues DefaultStoredValues() {
    StoredValues stored{};
    for (std::size_t i = 0; i < kParameterCount; ++i) stored[i] = kParameterTable[i].defaultStored;
    return stored;
}

namespace {
constexpr double kHundredthsScale = StoredScaleOf(StoredForm::Hundredths);
}  // namespace

double LoadConversion(uint32_t stored) { return stored / kHundredthsScale; }

uint32_t SaveConversion(double value) {
    const double product = value * kHundredthsScale;
    if (std::isnan(product)) return 0;
    // 2^63 is exact in double; anything at or past it, or below -2^63, has no
    // 64-bit truncation and takes the nearest end of the range instead.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    int64_t truncated;
    if (product >= kTwoTo63)
        truncated = std::numeric_limits<int64_t>::max();
    else if (product < -kTwoTo63)
        truncated = std::numeric_limits<int64_t>::min();
    else
        truncated = static_cast<int64_t>(product);
    return static_cast<uint32_t>(static_cast<uint64_t>(truncated));
}

void StoredToRecord(const StoredValues& stored, EffectSettings& record) {
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const ParameterDescriptor& p = kParameterTable[i];
        if (p.form == StoredForm::Hundredths)
            StoreRelaxed(record.*p.realField, LoadConversion(stored[i]));
        else
            StoreRelaxed(record.*p.flagField, static_cast<int32_t>(stored[i]));
    }
}

StoredValues RecordToStored(const EffectSettings& record) {
    StoredValues stored{};
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const ParameterDescriptor& p = kParameterTable[i];
        stored[i] = p.form == StoredForm::Hundredths
                        ? SaveConversion(LoadRelaxed(record.*p.realField))
                        : static_cast<uint32_t>(LoadRelaxed(record.*p.flagField));
    }
    return stored;
}

void CopyParameters(const EffectSettings& source, EffectSettings& target) {
    for (const ParameterDescriptor& p : kParameterTable) {
        if (p.form == StoredForm::Hundredths)
            StoreRelaxed(target.*p.realField, LoadRelaxed(source.*p.realField));
        else
            StoreRelaxed(target.*p.flagField, LoadRelaxed(source.*p.flagField));
    }
}

EffectSettings* NewEffectSettings() { return new EffectSettings{}; }

void DeleteEffectSettings(EffectSettings* record) { delete record; }
