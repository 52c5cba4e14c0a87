// The nine values of a preset as the host contract lays them out: in this
// order, each kept as a 32-bit integer, the first five in hundredths of the
// record's value and the four flags as their own bits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class StoredForm { Hundredths, Flag };

struct PresetParameter {
    std::string_view key;
    StoredForm form;
};

inline constexpr std::array<PresetParameter, 9> kPresetParameters{{
    {"DryOut", StoredForm::Hundredths},
    {"VolL", StoredForm::Hundredths},
    {"VolR", StoredForm::Hundredths},
    {"LFrec", StoredForm::Hundredths},
    {"RFrec", StoredForm::Hundredths},
    {"InvertL", StoredForm::Flag},
    {"InvertR", StoredForm::Flag},
    {"DisMain", StoredForm::Flag},
    {"LockCh", StoredForm::Flag},
}};

// One --set KEY=VALUE: the parameter and the 32 bits a preset keeps for it.
struct ParameterSetting {
    const PresetParameter* parameter;
    int32_t stored;
};

// KEY in any case; VALUE in the record's units. Throws UsageError for an
// unknown key, a value that is no number (for a flag: no whole number), and
// one whose stored form has no 32-bit pattern.
ParameterSetting ParseParameterSetting(std::string_view keyAndValue);

// What the record holds for the stored bits: hundredths read unsigned and
// divided by 100 (printed in the fewest digits that give back the double),
// a flag as its signed integer.
std::string RecordValueText(const PresetParameter& parameter, int32_t stored);

// "DryOut, VolL, ... LockCh", for messages and the usage text: every key,
// or those of one form.
std::string ParameterKeyList(std::optional<StoredForm> only = std::nullopt);
