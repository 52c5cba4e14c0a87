// Control port values as the record holds its parameters.
#pragma once

#include <array>
#include <cstdint>

#include "lv2/lv2_ports.h"

// The double nearest the float's shortest decimal form. Presets give the
// record decimals (hundredths divided by 100), so a host that sets 0.8 gets
// exactly the record a preset of 80 gives, not 0.800000011920929, and the
// output bits of the DLL on the same settings.
double RecordValueOf(float control);

// LV2 toggles are on above zero.
int32_t FlagOf(float control);

// The nine controls, in table order, written into the record's parameters.
void ControlsToRecord(const std::array<const float*, kControlPorts>& controls, EffectSettings& record);
