#include "host/preset_store.h"

#include <algorithm>

#include "host/file_bytes.h"
#include "host/host_error.h"
#include "host/preset_catalogue.h"
#include "host/staged_output.h"
#include "host/utf16_text.h"
#include "host/xml_preset_file.h"

namespace {

// The bytes of an INI file that is one, with its sections.
std::vector<std::string> SectionsOfIniFile(const std::string& path, const std::string& bytes) {
    std::vector<std::string> sections = IniSectionNames(bytes);
    if (sections.empty())
        throw HostError(path + " is not an INI preset file: it has no [section] line; name an INI file with --preset");
    return sections;
}

bool HasSection(const std::vector<std::string>& sections, const std::u16string& section) {
    const std::string wanted = Utf8FromUtf16(section);
    return std::any_of(sections.begin(), sections.end(),
                       [&](const std::string& known) { return SameIniSection(known, wanted); });
}

// The plug-in would take a missing INI file for an empty one, and a missing
// section for the defaults; a name the user mistyped should not quietly give them.
void RequireSection(const IniPreset& preset) {
    const std::vector<std::string> sections = SectionsOfIniFile(preset.file, ReadExistingFile(preset.file));
    if (!HasSection(sections, preset.section))
        throw HostError("no section \"" + Utf8FromUtf16(preset.section) + "\" in " + preset.file +
                        "; it has: " + NameList(sections) + "; name one of those");
}

EffectRecord Load(const PluginEntryPoints& plugin, const IniPreset& preset) {
    RequireSection(preset);
    const std::u16string file = Utf16FileName(preset.file);
    EffectSettings* record = nullptr;
    const int32_t result = plugin.Initialize(file.c_str(), preset.section.c_str(), nullptr, &record);
    return AdoptRecord(plugin, result, record, "from ", preset.file);
}

EffectRecord Load(const PluginEntryPoints& plugin, const RegistryPreset& preset) {
    const ImportedRegistry registry(preset.file, ImportedRegistry::WhenMissing::Refuse);
    if (!registry.HasKey(preset.key))
        throw HostError("no key " + preset.key.text + " in " + preset.file +
                        "; it has: " + NameList(registry.KeysWithValues()) + "; name one of those");
    EffectSettings* record = nullptr;
    const int32_t result = plugin.Initialize(nullptr, preset.key.subkey.c_str(), preset.key.root, &record);
    return AdoptRecord(plugin, result, record, "from ", preset.file);
}

std::vector<std::string> XmlPresetsOf(XmlPresetFile& file) {
    const enXml* root = file.Find(NodePath{});
    return root != nullptr ? XmlPresetPaths(*root) : std::vector<std::string>{};
}

EffectRecord Load(const PluginEntryPoints& plugin, const XmlPreset& preset) {
    XmlPresetFile file(preset.file, XmlPresetFile::WhenMissing::Refuse);
    enXml* node = file.Find(preset.node);
    if (node == nullptr)
        throw HostError("no element " + preset.node.text + " in " + preset.file + "; it has: " +
                        NameList(XmlPresetsOf(file)) + "; name one of those");
    return RecordFromTree(plugin, *node);
}

bool Exists(const IniPreset& preset) {
    const std::optional<std::string> bytes = ReadFileIfPresent(preset.file);
    return bytes && !bytes->empty() && HasSection(SectionsOfIniFile(preset.file, *bytes), preset.section);
}

bool Exists(const RegistryPreset& preset) {
    if (!ReadFileIfPresent(preset.file)) return false;
    return ImportedRegistry(preset.file, ImportedRegistry::WhenMissing::Refuse).HasKey(preset.key);
}

bool Exists(const XmlPreset& preset) {
    if (!ReadFileIfPresent(preset.file)) return false;
    return XmlPresetFile(preset.file, XmlPresetFile::WhenMissing::Refuse).Find(preset.node) != nullptr;
}

// An existing file that is no INI text (XML, a sound) is not overwritten
// with one; a new or empty file becomes one.
void RequireIniOrNothing(const std::string& path) {
    const std::optional<std::string> bytes = ReadFileIfPresent(path);
    if (bytes && !bytes->empty()) SectionsOfIniFile(path, *bytes);
}

void Save(const PluginEntryPoints& plugin, const IniPreset& preset, EffectSettings& record) {
    RequireIniOrNothing(preset.file);
    const std::u16string file = Utf16FileName(preset.file);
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

bool PresetExists(const PresetStore& store) {
    return std::visit([](const auto& preset) { return Exists(preset); }, store);
}

namespace {

std::string LoweredExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of("./");
    std::string extension = dot != std::string::npos && path[dot] == '.' ? path.substr(dot + 1) : "";
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension;
}

std::vector<ListedPreset> IniPresets(const std::string& path) {
    std::vector<ListedPreset> presets;
    for (const std::string& section : SectionsOfIniFile(path, ReadExistingFile(path)))
        presets.push_back({section, IniPreset{path, Utf16FromUtf8(section)}});
    return presets;
}

std::vector<ListedPreset> RegistryPresets(const std::string& path) {
    std::vector<std::string> keys = ImportedRegistry(path, ImportedRegistry::WhenMissing::Refuse).KeysWithValues();
    std::vector<ListedPreset> presets;
    for (const std::string& key : keys) presets.push_back({key, RegistryPreset{path, ParseRegistryKeyPath(key, path)}});
    return presets;
}

std::vector<ListedPreset> XmlPresets(const std::string& path) {
    XmlPresetFile file(path, XmlPresetFile::WhenMissing::Refuse);
    std::vector<ListedPreset> presets;
    for (const std::string& node : XmlPresetsOf(file))
        presets.push_back({node, XmlPreset{path, ParseNodePath(node, path)}});
    return presets;
}

struct StoreFileKind {
    std::string_view extension;
    std::vector<ListedPreset> (*list)(const std::string& path);
};
constexpr StoreFileKind kStoreFileKinds[] = {{"ini", IniPresets}, {"reg", RegistryPresets}, {"xml", XmlPresets}};

}  // namespace

std::vector<ListedPreset> PresetsInFile(const std::string& path) {
    const std::string extension = LoweredExtension(path);
    for (const StoreFileKind& kind : kStoreFileKinds)
        if (kind.extension == extension) return kind.list(path);
    throw UsageError("preset list takes a .ini, .reg or .xml file, not " + path);
}
