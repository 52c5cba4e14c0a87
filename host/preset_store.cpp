#include "host/preset_store.h"

#include "host/file_bytes.h"
#include "host/host_error.h"
#include "host/staged_output.h"
#include "host/utf16_text.h"
#include "host/xml_preset_file.h"

namespace {

// The plug-in would take a missing INI file for an empty one; a name the
// user mistyped should not quietly give the defaults.
EffectRecord Load(const PluginEntryPoints& plugin, const IniPreset& preset) {
    ReadExistingFile(preset.file);
    const std::u16string file = Utf16FromUtf8(preset.file);
    EffectSettings* record = nullptr;
    const int32_t result = plugin.Initialize(file.c_str(), preset.section.c_str(), nullptr, &record);
    return AdoptRecord(plugin, result, record, "from ", preset.file);
}

EffectRecord Load(const PluginEntryPoints& plugin, const RegistryPreset& preset) {
    const ImportedRegistry registry(preset.file, ImportedRegistry::WhenMissing::Refuse);
    EffectSettings* record = nullptr;
    const int32_t result = plugin.Initialize(nullptr, preset.key.subkey.c_str(), preset.key.root, &record);
    return AdoptRecord(plugin, result, record, "from ", preset.file);
}

EffectRecord Load(const PluginEntryPoints& plugin, const XmlPreset& preset) {
    XmlPresetFile file(preset.file, XmlPresetFile::WhenMissing::Refuse);
    enXml* node = file.Find(preset.node);
    return node != nullptr ? RecordFromTree(plugin, *node) : DefaultRecord(plugin);
}

void Save(const PluginEntryPoints& plugin, const IniPreset& preset, EffectSettings& record) {
    const std::u16string file = Utf16FromUtf8(preset.file);
    if (plugin.SavePreset(file.c_str(), preset.section.c_str(), nullptr, &record) != 1)
        throw HostError("cannot write the preset to " + preset.file);
}

// A file the host would refuse to read again is not written.
void ReplacePresetFile(FileReplacement& replacement, const std::string& path, std::string_view bytes) {
    if (bytes.size() > kMaxPresetFileBytes)
        throw HostError("cannot write " + path + ": it would grow to " + std::to_string(bytes.size()) +
                        " bytes, more than a preset file may hold (" + std::to_string(kMaxPresetFileBytes) + ")");
    ReplaceOrThrow(replacement, bytes);
}

// The file stays locked from its reading to its replacement, so that a
// concurrent save, here or in another process, is neither lost nor loses ours.
void Save(const PluginEntryPoints& plugin, const RegistryPreset& preset, EffectSettings& record) {
    FileReplacement replacement(preset.file);
    const ImportedRegistry registry(preset.file, ImportedRegistry::WhenMissing::StartEmpty);
    if (plugin.SavePreset(nullptr, preset.key.subkey.c_str(), preset.key.root, &record) != 1)
        throw HostError("the plug-in could not create the registry key " + preset.key.text);
    ReplacePresetFile(replacement, preset.file, registry.Export());
}

void Save(const PluginEntryPoints& plugin, const XmlPreset& preset, EffectSettings& record) {
    FileReplacement replacement(preset.file);
    XmlPresetFile file(preset.file, XmlPresetFile::WhenMissing::StartEmpty);
    SaveIntoTree(plugin, record, file.FindOrMake(preset.node));
    ReplacePresetFile(replacement, preset.file, file.SavedText());
}

}  // namespace

EffectRecord RecordFromPreset(const PluginEntryPoints& plugin, const std::optional<PresetStore>& store) {
    if (!store) return DefaultRecord(plugin);
    return std::visit([&](const auto& preset) { return Load(plugin, preset); }, *store);
}

void SaveRecordAsPreset(const PluginEntryPoints& plugin, const PresetStore& store, EffectSettings& record) {
    std::visit([&](const auto& preset) { Save(plugin, preset, record); }, store);
}
