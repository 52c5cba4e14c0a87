// One preset's values as each host takes them: tremolo-host's --set, lv2apply's
// -c and the control ports of our own small host.
#pragma once

#include <string>
#include <vector>

#include "lv2/lv2_ports.h"
#include "tests/host/expected_output.h"

struct ControlSetting {
    std::string symbol;  // the preset key, which is also the port's symbol
    std::string text;    // the value as a user types it
    float port;          // the value as a host hands it to the plug-in
};

// Those the plug-in has, in its port order.
std::vector<ControlSetting> ControlsOf(const StoredPreset& preset, const PluginVariant& variant);

// "--set Key=Value" for each.
std::vector<std::string> HostSettingArguments(const std::vector<ControlSetting>& controls);
// "-c Key Value" for each.
std::vector<std::string> Lv2ApplyArguments(const std::vector<ControlSetting>& controls);
