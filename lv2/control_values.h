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

// A non-finite value is taken as the row's default, a finite one is kept in
// the row's range: whatever a host sends, finite input gives finite output.
float SanitisedControl(float control, const ParameterDescriptor& parameter);

// The bypass switch, on by default.
bool EnabledOf(float control);

// Writes the variant's controls into the record's parameters, converting
// only those that moved since the last call: the decimal form costs more
// than a short run's audio.
class ControlReader {
public:
    explicit ControlReader(const PluginVariant& variant) : variant_(variant) {}

    // True when a parameter of the record changed.
    bool Read(const std::array<const float*, kMaxControlPorts>& controls, EffectSettings& record);

private:
    const PluginVariant& variant_;
    std::array<std::optional<uint32_t>, kMaxControlPorts> lastBits_;
};
