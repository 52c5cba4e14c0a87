// Any bytes as a profile file: decoded, read, edited and written again with
// the portable reader and writer, checking what must hold for every file.
//
// The input is the file, optionally followed by fields separated by 0x1F:
// section, key, value, then a second section and key whose reading the edit
// must not change.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii_case.h"
#include "fuzz/require.h"
#include "text/ini_document.h"
#include "text/ini_text.h"
#include "text/ini_values.h"
#include "text/trimming.h"

using namespace tremolo::text;

namespace {

constexpr char kFieldSeparator = '\x1F';

struct Input {
    std::string_view file;
    std::u16string section = u"S";
    std::u16string key = u"k";
    std::u16string value = u"v";
    std::u16string otherSection = u"T";
    std::u16string otherKey = u"k";
};

// Names and values cross the C boundary as C strings: a NUL ends them.
std::u16string Field(std::string_view bytes) {
    std::u16string text = DecodeIniFile(bytes).text;
    return text.substr(0, text.find(u'\0'));
}

Input Split(std::string_view bytes) {
    std::vector<std::string_view> fields;
    for (std::size_t at; (at = bytes.find(kFieldSeparator)) != std::string_view::npos;) {
        fields.push_back(bytes.substr(0, at));
        bytes.remove_prefix(at + 1);
    }
    fields.push_back(bytes);
    Input input;
    input.file = fields[0];
    std::u16string* targets[] = {&input.section, &input.key, &input.value, &input.otherSection, &input.otherKey};
    for (std::size_t i = 1; i < fields.size() && i <= std::size(targets); ++i) *targets[i - 1] = Field(fields[i]);
    return input;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    return SameIgnoringAsciiCase(Trimmed(a, kProfileBlanks), Trimmed(b, kProfileBlanks));
}

// What a written value reads back as: up to a line break, without blanks.
std::u16string_view StoredValue(std::u16string_view value) {
    return Trimmed(value.substr(0, value.find_first_of(u"\r\n")), kProfileBlanks);
}

void CheckReads(const IniDocument& document, const Input& input) {
    const auto found = document.Find(input.section, input.key);
    for (const std::size_t bufferChars : {0, 1, 2, 7, 1024}) {
        const std::u16string text = ProfileString(found, u"\"default\"", bufferChars);
        Require(text.size() < std::max<std::size_t>(bufferChars, 1));
    }
    ProfileInt(found, -1);
    if (!found) return;
    // A block that reads is exactly the text that writing it gives, but for case.
    const uint32_t count = uint32_t(found->size() / 2) - (found->size() >= 2);
    std::vector<unsigned char> block(count);
    if (ReadStruct(found, block.data(), count)) {
        const std::u16string written = StructText(block.data(), count);
        Require(SameName(written, *found));
    }
}

// Bytes a file can hold come back unchanged when nothing is edited.
void CheckRoundTrip(std::string_view file, const IniText& decoded) {
    const std::string encoded = EncodeIniFile(decoded.text, decoded.encoding);
    Require(DecodeIniFile(encoded).text == decoded.text);
    const bool lossless =
        decoded.encoding == IniEncoding::Ansi ||
        ((decoded.encoding == IniEncoding::Utf16LeBom || decoded.encoding == IniEncoding::Utf16BeBom) &&
         file.size() % 2 == 0);
    if (lossless) Require(encoded == file);
}

bool Encodes(std::u16string_view text, IniEncoding encoding) {
    return DecodeIniFile(EncodeIniFile(text, encoding)).text == text;
}

void CheckEdit(std::string_view file, const IniText& decoded, const Input& input) {
    IniDocument document(decoded.text);
    const auto otherBefore = document.Find(input.otherSection, input.otherKey);
    const std::u16string otherValue(otherBefore.value_or(u""));
    if (!document.Set(input.section, input.key, input.value)) {
        Require(document.Text() == decoded.text);
        return;
    }
    const std::u16string_view expected = StoredValue(input.value);
    Require(document.Find(input.section, input.key) == expected);
    const bool sameKey = SameName(input.section, input.otherSection) && SameName(input.key, input.otherKey);
    if (!sameKey) {
        const auto otherAfter = document.Find(input.otherSection, input.otherKey);
        Require(otherAfter.has_value() == otherBefore.has_value() && otherAfter.value_or(u"") == otherValue);
    }
    // Written and read again, when the encoding holds the names and the value
    // and the text does not now start like another encoding's mark.
    const IniText reread = DecodeIniFile(EncodeIniFile(document.Text(), decoded.encoding));
    const auto holds = [&](std::u16string_view text) { return Encodes(text, decoded.encoding); };
    if (reread.encoding == decoded.encoding && holds(input.section) && holds(input.key) && holds(input.value))
        Require(IniDocument(reread.text).Find(input.section, input.key) == expected);
    // The file as the writer saves it, with the old bytes of what the edit
    // left, reads as the edited text.
    const IniText edited =
        DecodeIniFile(EncodeEditedIniFile(document.Text(), decoded.encoding, file, document.Pieces()));
    if (edited.encoding == decoded.encoding && holds(input.section) && holds(input.key) && holds(input.value))
        Require(edited.text == document.Text());
}

void CheckStructText(std::string_view bytes) {
    const std::u16string text = StructText(bytes.data(), uint32_t(bytes.size()));
    std::string back(bytes.size(), '\0');
    Require(ReadStruct(text, back.data(), uint32_t(back.size())) && back == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Input input = Split(bytes);
    const IniText decoded = DecodeIniFile(input.file);
    CheckRoundTrip(input.file, decoded);
    CheckReads(IniDocument(decoded.text), input);
    CheckEdit(input.file, decoded, input);
    CheckStructText(bytes.substr(0, 64));
    return 0;
}
