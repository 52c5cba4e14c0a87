// The bundled presets' INI file, read at build time to describe them to LV2
// hosts: one [Name] section per preset, Key=stored value lines, ';' comments.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "plugin/effect_settings.h"

struct NamedPreset {
    std::string name;
    StoredValues values;  // the defaults where the section names no value
};

// Throws std::runtime_error on a line it cannot read or a key it does not know.
std::vector<NamedPreset> ReadPresets(std::istream& in);
