#include "host/registry_file.h"

#include <algorithm>
#include <array>

#include "base/ascii_case.h"
#include "host/file_bytes.h"
#include "host/host_error.h"
#include "host/utf16_text.h"
#include "platform_library/tremolo_platform.h"
#include "text/utf_codec.h"

namespace {

using tremolo::text::ByteOrder;
using tremolo::text::DecodeUtf16;
using tremolo::text::EncodeUtf16;

struct RootKey {
    std::u16string_view name;
    std::u16string_view shortName;
    HKEY handle;
};

// In the order the system's registry editor lists them.
const std::array<RootKey, 4>& RootKeys() {
    static const std::array<RootKey, 4> roots{{
        {u"HKEY_CLASSES_ROOT", u"HKCR", TREMOLO_HKEY_CLASSES_ROOT},
        {u"HKEY_CURRENT_USER", u"HKCU", TREMOLO_HKEY_CURRENT_USER},
        {u"HKEY_LOCAL_MACHINE", u"HKLM", TREMOLO_HKEY_LOCAL_MACHINE},
        {u"HKEY_USERS", u"HKU", TREMOLO_HKEY_USERS},
    }};
    return roots;
}

constexpr std::size_t kErrorChars = 512;

bool SameName(std::u16string_view a, std::u16string_view b) { return SameIgnoringAsciiCase(a, b); }

const RootKey* FindRoot(std::u16string_view name) {
    for (const RootKey& root : RootKeys())
        if (SameName(name, root.name) || SameName(name, root.shortName)) return &root;
    return nullptr;
}

// "HKEY_CLASSES_ROOT (HKCR), ...", for messages.
std::string RootNameList() {
    std::string names;
    for (const RootKey& root : RootKeys()) {
        if (!names.empty()) names += ", ";
        names += Utf8FromUtf16(root.name) + " (" + Utf8FromUtf16(root.shortName) + ")";
    }
    return names;
}

struct ExportedKey {
    std::u16string header;  // the header line and the blank line after it
    std::u16string body;    // the key's sections
};

// One key as the platform library exports it, without its byte-order mark.
ExportedKey ExportKey(HKEY key) {
    uint32_t size = 0;
    int32_t result = TremoloRegExport(key, nullptr, &size);
    std::string bytes(size, '\0');
    if (result == TREMOLO_REG_SUCCESS) result = TremoloRegExport(key, bytes.data(), &size);
    if (result != TREMOLO_REG_SUCCESS)
        throw HostError("cannot export the registry (error " + std::to_string(result) + ")");
    const std::u16string text = DecodeUtf16(std::string_view(bytes).substr(0, size), ByteOrder::LittleEndian).substr(1);
    constexpr std::u16string_view kEndOfHeader = u"\r\n\r\n";
    const std::size_t headerEnd = text.find(kEndOfHeader);
    if (headerEnd == std::u16string::npos) throw HostError("the registry's export has no header");
    return {text.substr(0, headerEnd + kEndOfHeader.size()), text.substr(headerEnd + kEndOfHeader.size())};
}

// The body of a root key's export with no values and no subkeys.
std::u16string EmptyRootBody(const RootKey& root) { return u"[" + std::u16string(root.name) + u"]\r\n\r\n"; }

}  // namespace

RegistryKeyPath ParseRegistryKeyPath(std::string_view path, std::string_view option) {
    const std::u16string text = Utf16FromUtf8(path);
    const std::size_t separator = text.find(u'\\');
    const RootKey* root = FindRoot(std::u16string_view(text).substr(0, separator));
    const std::string given = " (given '" + std::string(path) + "')";
    if (root == nullptr) throw UsageError(std::string(option) + " starts with a root key: " + RootNameList() + given);
    const std::size_t below = text.find_first_not_of(u'\\', separator);
    if (separator == std::u16string::npos || below == std::u16string::npos)
        throw UsageError(std::string(option) + " names a key below " + Utf8FromUtf16(root->name) + given);
    return {std::string(path), root->handle, text.substr(below)};
}

ImportedRegistry::ImportedRegistry(const std::string& path, WhenMissing whenMissing) {
    const std::optional<std::string> file =
        whenMissing == WhenMissing::Refuse ? ReadExistingFile(path) : ReadFileIfPresent(path);
    if (!file) return;
    std::u16string error(kErrorChars, u'\0');
    const int32_t result = TremoloRegImport(file->data(), file->size(), error.data(), kErrorChars);
    if (result == TREMOLO_REG_SUCCESS) return;
    error.resize(std::u16string_view(error.c_str()).size());
    throw HostError("cannot import " + path + ": " +
                    (error.empty() ? "error " + std::to_string(result) : Utf8FromUtf16(error)));
}

ImportedRegistry::~ImportedRegistry() {
    for (const RootKey& root : RootKeys()) TremoloRegDeleteTree(root.handle, nullptr);
}

std::string ImportedRegistry::Export() const {
    std::u16string header, sections;
    for (const RootKey& root : RootKeys()) {
        ExportedKey exported = ExportKey(root.handle);
        header = std::move(exported.header);
        if (exported.body != EmptyRootBody(root)) sections += exported.body;
    }
    return "\xFF\xFE" + EncodeUtf16(header + sections, ByteOrder::LittleEndian);
}

bool ImportedRegistry::HasKey(const RegistryKeyPath& key) const {
    HKEY opened = nullptr;
    if (TremoloRegOpenKey(key.root, key.subkey.c_str(), TREMOLO_KEY_READ, &opened) != TREMOLO_REG_SUCCESS) return false;
    TremoloRegCloseKey(opened);
    return true;
}

// A header line "[path]" names the key; a line after it that starts with a
// quote is one of its values.
std::vector<std::string> ImportedRegistry::KeysWithValues() const {
    std::vector<std::string> keys;
    for (const RootKey& root : RootKeys()) {
        const std::u16string body = ExportKey(root.handle).body;
        std::u16string_view key;
        for (std::size_t start = 0; start < body.size();) {
            const std::size_t end = std::min(body.find(u"\r\n", start), body.size());
            const std::u16string_view line = std::u16string_view(body).substr(start, end - start);
            if (line.starts_with(u'[') && line.ends_with(u']')) key = line.substr(1, line.size() - 2);
            if (line.starts_with(u'"') && !key.empty()) {
                keys.push_back(Utf8FromUtf16(key));
                key = {};
            }
            start = end + 2;
        }
    }
    return keys;
}
