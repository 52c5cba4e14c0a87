#include <string_view>

#include "platform_library/registry_file.h"
#include "platform_library/registry_utf16.h"

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";
// A list of hex bytes is broken after the first comma that brings its line
// to this many characters, which keeps each line within 80 with the '\'.
constexpr std::size_t kHexLineBreakColumn = 77;
constexpr std::u16string_view kHexContinuation = u"\\\r\n  ";

void AppendHex(std::u16string& out, uint32_t number, int minDigits) {
    constexpr std::u16string_view kDigits = u"0123456789abcdef";
    std::u16string digits;
    for (; number != 0 || static_cast<int>(digits.size()) < minDigits; number >>= 4)
        digits.push_back(kDigits[number & 0xF]);
    out.append(digits.rbegin(), digits.rend());
}

void AppendQuoted(std::u16string& out, std::u16string_view text) {
    out += u'"';
    for (char16_t c : text) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    out += u'"';
}

uint32_t LittleEndian32(std::span<const uint8_t> bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// A REG_SZ value goes in quotes only when reading the quotes back gives
// exactly its bytes: whole characters, one terminating null, no line break.
bool HasTextForm(const ValueData& data) {
    if (data.type != kTypeString || data.bytes.size() < 2 || data.bytes.size() % 2 != 0) return false;
    const std::u16string units = Utf16LeUnits(data.bytes);
    return units.back() == u'\0' && units.find_first_of(std::u16string_view(u"\r\n\0", 3)) == units.size() - 1;
}

void AppendHexBytes(std::u16string& out, std::size_t lineStart, std::span<const uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        AppendHex(out, bytes[i], 2);
        if (i + 1 == bytes.size()) break;
        out += u',';
        if (out.size() - lineStart >= kHexLineBreakColumn) {
            out += kHexContinuation;
            lineStart = out.size() - 2;
        }
    }
}

void AppendData(std::u16string& out, std::size_t lineStart, const ValueData& data) {
    if (HasTextForm(data)) {
        const std::u16string text = Utf16LeUnits(data.bytes);
        AppendQuoted(out, std::u16string_view(text).substr(0, text.size() - 1));
    } else if (data.type == kTypeDword && data.bytes.size() == 4) {
        out += u"dword:";
        AppendHex(out, LittleEndian32(data.bytes), 8);
    } else {
        if (data.type == kTypeBinary) {
            out += u"hex:";
        } else {
            out += u"hex(";
            AppendHex(out, data.type, 1);
            out += u"):";
        }
        AppendHexBytes(out, lineStart, data.bytes);
    }
}

void AppendValue(std::u16string& out, const RegistryValue& value) {
    const std::size_t lineStart = out.size();
    if (value.name.empty())
        out += u'@';
    else
        AppendQuoted(out, value.name);
    out += u'=';
    AppendData(out, lineStart, value.data);
    out += kLineEnd;
}

void AppendKeyTree(std::u16string& out, const RegistryKey& key, const std::u16string& path) {
    out += u'[' + path + u']';
    out += kLineEnd;
    for (const RegistryValue& value : key.Values()) AppendValue(out, value);
    out += kLineEnd;
    for (const auto& [folded, subkey] : key.Subkeys()) AppendKeyTree(out, *subkey, path + u'\\' + subkey->Name());
}

}  // namespace

std::vector<uint8_t> WriteRegistryFile(std::span<const RegistryKey* const> keys) {
    std::u16string text(kRegistryFileHeader);
    text += kLineEnd;
    text += kLineEnd;
    for (const RegistryKey* key : keys) AppendKeyTree(text, *key, key->FullPath());
    std::vector<uint8_t> file{0xFF, 0xFE};
    AppendUtf16Le(file, text);
    return file;
}
