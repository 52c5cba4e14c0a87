// The three places a preset can be kept: a section of an INI file (which
// the plug-in reads and writes itself), a key of a registry file (brought
// into the process's registry), an element of an XML file (brought into
// the shared element tree).
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "host/effect_record.h"
#include "host/node_path.h"
#include "host/registry_file.h"

struct IniPreset {
    std::string file;
    std::u16string section;
};

struct RegistryPreset {
    std::string file;
    RegistryKeyPath key;
};

struct XmlPreset {
    std::string file;
    NodePath node;
};

using PresetStore = std::variant<IniPreset, RegistryPreset, XmlPreset>;

// The record the preset gives; the plug-in's defaults without a store. The
// store's file must exist; a section, key or element it lacks gives the
// defaults, as a missing value does. Throws HostError.
EffectRecord RecordFromPreset(const PluginEntryPoints& plugin, const std::optional<PresetStore>& store);

// Saves the record's parameters as the store's preset, making the file when
// there is none. Throws HostError when it cannot; the file is then as it was.
void SaveRecordAsPreset(const PluginEntryPoints& plugin, const PresetStore& store, EffectSettings& record);
