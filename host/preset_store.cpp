#include "host/preset_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/ascii_case.h"
#include "host/file_bytes.h"
#include "host/host_error.h"
#include "host/preset_catalogue.h"
#include "host/staged_output.h"
#include "host/utf16_text.h"
#include "host/xml_preset_file.h"
#include "text/ini_text.h"

namespace {

// The sections of an INI file that is one.
std::vector<IniSection> SectionsOfIniFile(const std::string& path, const std::string& bytes) {
    std::vector<IniSection> sections = IniSections(bytes);
    if (sections.empty())
        throw HostError(path + " is not an INI preset file: it has no [section] line; name an INI file with --preset");
    return sections;
}

std::vector<std::string> NamesOf(const std::vector<IniSection>& sections) {
    std::vector<std::string> names;
    for (const IniSection& section : sections) names.push_back(section.name);
    return names;
}

bool HasSection(const std::vector<IniSection>& sections, const std::u16string& section) {
    const std::string wanted = Utf8FromUtf16(section);
    return std::any_of(sections.begin(), sections.end(),
                       [&](const IniSection& known) { return SameIniSection(known.name, wanted); });
}

// The plug-in would take a missing INI file for an empty one, and a missing
// section for the defaults; a name the user mistyped should not quietly give them.
void RequireSection(const IniPreset& preset) {
    const std::vector<IniSection> sections = SectionsOfIniFile(preset.file, ReadExistingFile(preset.file));
    if (!HasSection(sections, preset.section))
        throw HostError("no section \"" + Utf8FromUtf16(preset.section) + "\" in " + preset.file +
                        "; it has: " + NameList(NamesOf(sections)) + "; name one of those");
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

std::vector<XmlPresetElement> XmlPresetsOf(XmlPresetFile& file) {
    enXml* root = file.Find(NodePath{});
    return root != nullptr ? XmlPresetElements(*root) : std::vector<XmlPresetElement>{};
}

std::vector<std::string> XmlPresetNamesOf(XmlPresetFile& file) {
    std::vector<std::string> names;
    for (XmlPresetElement& preset : XmlPresetsOf(file)) names.push_back(std::move(preset.path));
    return names;
}

EffectRecord Load(const PluginEntryPoints& plugin, const XmlPreset& preset) {
    XmlPresetFile file(preset.file, XmlPresetFile::WhenMissing::Refuse);
    enXml* node = file.Find(preset.node);
    if (node == nullptr)
        throw HostError("no element " + preset.node.text + " in " + preset.file + "; it has: " +
                        NameList(XmlPresetNamesOf(file)) + "; name one of those");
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

// What the plug-in's errno says of a refused INI save: the system's word
// for a full disk or a file it may not write, ours for a name the file
// cannot hold.
std::string WhyIniSaveFailed(int error, const std::u16string& section) {
    if (section.find_first_of(u"\r\n") != std::u16string::npos) return "a section name cannot hold a line break";
    if (error == EILSEQ)
        return "its 8-bit text has no characters for the section name \"" + Utf8FromUtf16(section) +
               "\" (a new file, or one in UTF-16, holds any name)";
    return error != 0 ? std::strerror(error) : "the plug-in refused";
}

void Save(const PluginEntryPoints& plugin, const IniPreset& preset, EffectSettings& record) {
    RequireIniOrNothing(preset.file);
    const std::u16string file = Utf16FileName(preset.file);
    errno = 0;
    if (plugin.SavePreset(file.c_str(), preset.section.c_str(), nullptr, &record) == 1) return;
    const int error = errno;
    throw HostError("cannot write the preset to " + preset.file + ": " + WhyIniSaveFailed(error, preset.section));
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
    return FoldedAsciiCase(dot != std::string::npos && path[dot] == '.' ? path.substr(dot + 1) : "");
}

// One section at a time in a file of its own, which the plug-in reads
// instead of the whole file for each: a file in memory, named through the
// process's descriptors, in UTF-16 so that the text reads as it was.
class SectionFile {
public:
    SectionFile() : fd_(memfd_create("tremolo-section.ini", MFD_CLOEXEC)) {
        if (fd_ < 0) throw HostError(std::string("cannot make a file in memory: ") + std::strerror(errno));
    }
    ~SectionFile() { close(fd_); }
    SectionFile(const SectionFile&) = delete;
    SectionFile& operator=(const SectionFile&) = delete;

    // The file's name for the plug-in, holding text.
    std::u16string Holding(std::u16string_view text) const {
        const std::string bytes = tremolo::text::EncodeIniFile(text, tremolo::text::IniEncoding::Utf16LeBom);
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
            throw HostError(std::string("cannot write a file in memory: ") + std::strerror(errno));
        return Utf16FromUtf8("/proc/self/fd/" + std::to_string(fd_));
    }

private:
    int fd_;
};

std::vector<ListedPreset> IniPresets(const PluginEntryPoints& plugin, const std::string& path) {
    std::vector<IniSection> sections = SectionsOfIniFile(path, ReadExistingFile(path));
    const SectionFile file;

    std::vector<ListedPreset> presets;
    for (IniSection& section : sections) {
        const std::u16string name = Utf16FromUtf8(section.name);
        EffectSettings* record = nullptr;
        const int32_t result = plugin.Initialize(file.Holding(section.text).c_str(), name.c_str(), nullptr, &record);
        presets.push_back({std::move(section.name), AdoptRecord(plugin, result, record, "from ", path)});
    }
    return presets;
}

std::vector<ListedPreset> RegistryPresets(const PluginEntryPoints& plugin, const std::string& path) {
    const ImportedRegistry registry(path, ImportedRegistry::WhenMissing::Refuse);
    std::vector<ListedPreset> presets;
    for (std::string& key : registry.KeysWithValues()) {
        const RegistryKeyPath parsed = ParseRegistryKeyPath(key, path);
        EffectSettings* record = nullptr;
        const int32_t result = plugin.Initialize(nullptr, parsed.subkey.c_str(), parsed.root, &record);
        presets.push_back({std::move(key), AdoptRecord(plugin, result, record, "from ", path)});
    }
    return presets;
}

std::vector<ListedPreset> XmlPresets(const PluginEntryPoints& plugin, const std::string& path) {
    XmlPresetFile file(path, XmlPresetFile::WhenMissing::Refuse);
    std::vector<ListedPreset> presets;
    for (XmlPresetElement& preset : XmlPresetsOf(file))
        presets.push_back({std::move(preset.path), RecordFromTree(plugin, *preset.element)});
    return presets;
}

struct StoreFileKind {
    std::string_view extension;
    std::vector<ListedPreset> (*list)(const PluginEntryPoints& plugin, const std::string& path);
};
constexpr StoreFileKind kStoreFileKinds[] = {{"ini", IniPresets}, {"reg", RegistryPresets}, {"xml", XmlPresets}};

}  // namespace

std::vector<ListedPreset> PresetsInFile(const PluginEntryPoints& plugin, const std::string& path) {
    const std::string extension = LoweredExtension(path);
    for (const StoreFileKind& kind : kStoreFileKinds)
        if (kind.extension == extension) return kind.list(plugin, path);
    throw UsageError("preset list takes a .ini, .reg or .xml file, not " + path);
}
