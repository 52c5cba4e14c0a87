// The three places a preset can be kept: a section of an INI file (which
// the plug-in reads and writes itself), a key of a registry file (brought
// into the process's registry), an element of an XML file (brought into
// the shared element tree).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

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
// store's file must exist and hold the section, key or element named (a
// value it lacks is the default). Throws HostError, naming the presets the
// file holds when it lacks the one named.
EffectRecord RecordFromPreset(const PluginEntryPoints& plugin, const std::optional<PresetStore>& store);

// The store's file exists and holds the preset. Throws HostError for a file
// that cannot be read as the store's kind.
bool PresetExists(const PresetStore& store);

// Every preset of a preset file, its kind told by its extension (.ini, .reg
// or .xml, in any case), each with the record it gives, in the file's
// order. The file is read once, however many presets it holds. Throws
// UsageError for another extension, HostError when the file cannot be read.
struct ListedPreset {
    std::string name;  // the section, key or element path
    EffectRecord record;
};
std::vector<ListedPreset> PresetsInFile(const PluginEntryPoints& plugin, const std::string& path);


// Saves the record's parameters as the store's preset, making the file when
// there is none. Throws HostError when it cannot; the file is then as it was.
void SaveRecordAsPreset(const PluginEntryPoints& plugin, const PresetStore& store, EffectSettings& record);
