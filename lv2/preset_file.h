// The bundled presets' INI file, read at build time to describe them to LV2
// hosts: one [Name] section per preset, Key=stored value lines, read by the
// same document and value reading as the plug-in's.
// Besides the record's nine keys, a section may set the processor's
// controls by their symbols (Sync=1, NoteL=10, Phase=90), which the library
// and the reference host leave alone.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "lv2/processor_controls.h"
#include "plugin/effect_settings.h"

struct NamedPreset {
    std::string name;
    StoredValues values;  // the defaults where the section names no value
    ProcessorOptions options;
};

// A preset whose two channels differ is about the stereo image.
bool MeansTheSameInMono(const NamedPreset& preset);

// Every section, in the file's order; keys it does not know are left alone,
// as the plug-in leaves them.
std::vector<NamedPreset> ReadPresets(std::istream& in);
