// Control port values as the record holds its parameters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "lv2/lv2_ports.h"

// The double nearest the float's shortest decimal form. Presets give the
// record decimals (hundredths divided by 100), so a host that sets 0.8 gets
// exactly the record a preset of 80 gives, not 0.800000011920929, and the
// output bits of the DLL on the same settings.
double RecordValueOf(float control);

// LV2 toggles are on above zero.
int32_t FlagOf(float control);

// Writes the nine controls, in table order, into the record's parameters,
// converting only those that moved since the last call: the decimal form
// costs more than a short run's audio.
class ControlReader {
public:
    void Read(const std::array<const float*, kControlPorts>& controls, EffectSettings& record);

private:
    std::array<std::optional<uint32_t>, kControlPorts> lastBits_;
};
