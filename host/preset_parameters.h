// The host's view of the published parameter table: --set parsed and
// checked against each kind's range, and the words the usage text and
// preset show print for a parameter.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "plugin/tremolo_parameters.h"

using ParameterInfo = TremoloParameterInfo;

inline std::span<const ParameterInfo> Parameters() { return TremoloParameters; }
inline const TremoloKindInfo& KindOf(const ParameterInfo& parameter) { return TremoloKinds[parameter.kind]; }
inline bool KeptAsHundredths(const ParameterInfo& parameter) {
    return KindOf(parameter).storedForm == TREMOLO_STORED_HUNDREDTHS;
}

// One --set KEY=VALUE: the parameter and the stored value a preset keeps for
// it.
struct ParameterSetting {
    const ParameterInfo* parameter;
    uint32_t stored;
};

// KEY in any case; VALUE within the kind's range, in any form the host
// prints: the record's units ("0.5", "1"), the readable value with its unit
// in any case and spacing ("50 %", "50%", "9 hz"), a switch's word ("on").
// Blanks around either are ignored. Throws UsageError naming the known keys
// or the range.
ParameterSetting ParseParameterSetting(std::string_view keyAndValue);

// The stored bits as the INI store writes them, and a flag's field holds
// them: a signed integer.
std::string StoredText(uint32_t stored);

// What the record holds for stored hundredths: divided by the kind's stored
// scale.
double HundredthsValue(const ParameterInfo& parameter, uint32_t stored);

// The record's value as text: hundredths as HundredthsValue (in the fewest
// digits that give back the double), a flag as StoredText.
std::string RecordValueText(const ParameterInfo& parameter, uint32_t stored);

// The value as a person reads it: "80 %", "9 Hz", "on".
std::string ReadableValueText(const ParameterInfo& parameter, uint32_t stored);

// "0 to 1 (0 to 100 %)", "0.1 to 100 Hz", "0 or 1": the range --set takes.
std::string RangeText(const ParameterInfo& parameter);

// "DryOut, VolL, ... LockCh", for messages.
std::string ParameterKeyList();
