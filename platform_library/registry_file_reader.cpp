#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform_library/registry_file.h"
#include "platform_library/registry_names.h"
#include "platform_library/registry_utf16.h"
#include "text/trimming.h"
#include "text/utf_codec.h"

namespace {

using tremolo::text::Trimmed;

constexpr std::u16string_view kBlanks = tremolo::text::kSpaceAndTab;

// Thrown inside the reader only; the reading as a whole returns it.
struct ReadFault {
    std::size_t line;
    std::u16string message;
};

[[noreturn]] void Fail(std::size_t line, std::u16string message) { throw ReadFault{line, std::move(message)}; }

// The number of the line that position lies on: CRLF, LF and CR each end one.
std::size_t LineNumberAt(std::u16string_view text, std::size_t position) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < position; ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))) ++line;
    return line;
}

// --- Text

// Text that is no UTF-8 is refused, at the line of its first fault.
std::u16string DecodeUtf8(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const std::optional<std::size_t> fault = tremolo::text::FirstUtf8Fault(text)) {
        const std::u16string before = tremolo::text::Utf8ToUtf16(text.substr(0, *fault));
        Fail(LineNumberAt(before, before.size()), u"the text is not valid UTF-8");
    }
    return tremolo::text::Utf8ToUtf16(text);
}

std::u16string DecodeUtf16Le(std::span<const uint8_t> bytes) {
    std::u16string text = Utf16LeUnits(bytes);
    if (bytes.size() % 2 != 0) Fail(LineNumberAt(text, text.size()), u"the UTF-16 text ends in half a character");
    return text;
}

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

std::u16string DecodeText(std::span<const uint8_t> file) {
    if (StartsWith(file, {0xFF, 0xFE})) return DecodeUtf16Le(file.subspan(2));
    if (StartsWith(file, {0xFE, 0xFF})) Fail(1, u"big-endian UTF-16 is not read: save the file as UTF-16LE or UTF-8");
    if (StartsWith(file, {0xEF, 0xBB, 0xBF})) return DecodeUtf8(file.subspan(3));
    return DecodeUtf8(file);
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    for (;;) {
        const std::size_t end = std::min(text.find_first_of(u"\r\n"), text.size());
        lines.push_back(text.substr(0, end));
        if (end == text.size()) return lines;
        const bool crlf = text.substr(end, 2) == u"\r\n";
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
}

// --- Lines

// A position in one line, with that line's number for messages.
class Cursor {
public:
    Cursor(std::u16string_view text, std::size_t line) : text_(text), line_(line) {}

    bool AtEnd() const { return text_.empty(); }
    std::u16string_view Rest() const { return text_; }
    bool Take(char16_t c) { return TakeWord(std::u16string_view(&c, 1)); }
    // Without regard to case: regedit writes lower case, people may not.
    bool TakeWord(std::u16string_view word) {
        if (!SameName(text_.substr(0, word.size()), word)) return false;
        text_.remove_prefix(word.size());
        return true;
    }
    void SkipBlanks() { text_.remove_prefix(std::min(text_.find_first_not_of(kBlanks), text_.size())); }
    void ExpectEnd() {
        SkipBlanks();
        if (!AtEnd()) Fail(u"unexpected text after the value");
    }
    [[noreturn]] void Fail(std::u16string message) const { ::Fail(line_, std::move(message)); }

    // The next character of a quoted text.
    char16_t NextInQuotes() {
        if (AtEnd()) Fail(u"a quoted text lacks its closing '\"'");
        const char16_t c = text_.front();
        text_.remove_prefix(1);
        return c;
    }

    // One to maxDigits hex digits as a number; none or more is a fault.
    uint32_t HexNumber(std::size_t maxDigits, std::u16string_view fault) {
        const std::size_t digits = std::min(text_.find_first_not_of(u"0123456789abcdefABCDEF"), text_.size());
        if (digits == 0 || digits > maxDigits) Fail(std::u16string(fault));
        uint32_t number = 0;
        for (char16_t c : text_.substr(0, digits)) number = number << 4 | HexDigitValue(c);
        text_.remove_prefix(digits);
        return number;
    }

private:
    static uint32_t HexDigitValue(char16_t c) {
        if (c <= u'9') return c - u'0';
        return (c | 0x20) - u'a' + 10;
    }

    std::u16string_view text_;
    std::size_t line_;
};

// The text between double quotes, the opening one already taken; \\ and \"
// are the only escapes, as regedit writes them.
std::u16string QuotedText(Cursor& cursor) {
    std::u16string text;
    for (char16_t c; (c = cursor.NextInQuotes()) != u'"'; text.push_back(c)) {
        if (c != u'\\') continue;
        c = cursor.NextInQuotes();
        if (c != u'\\' && c != u'"')
            cursor.Fail(u"unknown escape '\\" + std::u16string(1, c) + u"': only \\\\ and \\\" are escapes");
    }
    return text;
}

ValueData StringData(std::u16string_view text) {
    ValueData data{kTypeString, {}};
    AppendUtf16Le(data.bytes, text);
    data.bytes.insert(data.bytes.end(), {0, 0});
    return data;
}

ValueData DwordData(uint32_t number) {
    return {kTypeDword,
            {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number >> 16),
             static_cast<uint8_t>(number >> 24)}};
}

class FileParser {
public:
    explicit FileParser(std::vector<std::u16string_view> lines) : lines_(std::move(lines)) {}

    std::vector<KeyEdit> Parse() {
        ExpectHeader();
        while (next_ < lines_.size()) {
            Cursor line = NextLine();
            line.SkipBlanks();
            if (line.AtEnd() || line.Take(u';')) continue;
            if (line.Take(u'['))
                ParseKeyLine(line);
            else
                ParseValueLine(line);
        }
        return std::move(edits_);
    }

private:
    Cursor NextLine() {
        const std::size_t index = next_++;
        return Cursor(lines_[index], index + 1);
    }

    void ExpectHeader() {
        const std::u16string_view first = Trimmed(NextLine().Rest(), kBlanks);
        if (first == kRegistryFileHeader) return;
        if (first == u"REGEDIT4")
            Fail(1,
                 u"REGEDIT4 files are not read, their text being in an unknown ANSI code page: "
                 u"export the keys as \"Windows Registry Editor Version 5.00\"");
        Fail(1, u"the first line must be \"Windows Registry Editor Version 5.00\"");
    }

    // After the '[': [HKEY_CURRENT_USER\Software] or [-HKEY_CURRENT_USER\Software].
    void ParseKeyLine(Cursor& line) {
        KeyEdit edit;
        edit.deleteKey = line.Take(u'-');
        std::u16string_view path = Trimmed(line.Rest(), kBlanks);
        if (path.empty() || path.back() != u']') line.Fail(u"a key line must end with ']'");
        path.remove_suffix(1);
        const std::vector<std::u16string_view> names = SplitKeyPath(path);
        const std::u16string_view rootName = names.empty() ? std::u16string_view() : names.front();
        const std::optional<RootKey> root = RootKeyNamed(rootName);
        if (!root) line.Fail(u"unknown root key '" + std::u16string(rootName) + u"'");
        if (names.size() - 1 > kMaxKeyDepth) line.Fail(u"the key path is more than 512 keys deep");
        if (edit.deleteKey && names.size() == 1) line.Fail(u"a root key cannot be deleted");
        edit.root = *root;
        edit.path.assign(names.begin() + 1, names.end());
        edits_.push_back(std::move(edit));
    }

    void ParseValueLine(Cursor& line) {
        ValueEdit edit;
        if (line.Take(u'"'))
            edit.name = QuotedText(line);
        else if (!line.Take(u'@'))
            line.Fail(u"expected a [key] line, a \"name\"= or @= value line, or a ';' comment");
        if (edits_.empty()) line.Fail(u"a value line must follow a [key] line");
        if (edits_.back().deleteKey) line.Fail(u"a value line cannot follow a [-key] line");
        line.SkipBlanks();
        if (!line.Take(u'=')) line.Fail(u"expected '=' after the value name");
        line.SkipBlanks();
        edit.data = ValueAfterEquals(line);
        edits_.back().values.push_back(std::move(edit));
    }

    std::optional<ValueData> ValueAfterEquals(Cursor& line) {
        if (line.Take(u'-')) {
            line.ExpectEnd();
            return std::nullopt;
        }
        if (line.Take(u'"')) {
            const std::u16string text = QuotedText(line);
            line.ExpectEnd();
            return StringData(text);
        }
        if (line.TakeWord(u"dword:")) {
            const uint32_t number = line.HexNumber(8, u"a dword value needs 1 to 8 hex digits");
            line.ExpectEnd();
            return DwordData(number);
        }
        if (line.TakeWord(u"hex:")) return ValueData{kTypeBinary, HexBytes(line)};
        if (line.TakeWord(u"hex(")) {
            const uint32_t type = line.HexNumber(8, u"hex(type) needs a type of 1 to 8 hex digits");
            if (!line.TakeWord(u"):")) line.Fail(u"expected \"):\" after the type of hex(type)");
            return ValueData{type, HexBytes(line)};
        }
        line.Fail(u"unknown value: expected \"text\", dword:, hex:, hex(type): or -");
    }

    // Comma-separated bytes of one or two hex digits; after a comma, a
    // backslash continues the list on the next line.
    std::vector<uint8_t> HexBytes(Cursor& line) {
        std::vector<uint8_t> bytes;
        for (;;) {
            ContinueAfterBackslash(line);
            if (line.AtEnd()) return bytes;
            bytes.push_back(static_cast<uint8_t>(line.HexNumber(2, u"expected a hex byte of one or two digits")));
            line.SkipBlanks();
            if (line.AtEnd()) return bytes;
            if (!line.Take(u',')) line.Fail(u"expected ',' after a hex byte");
        }
    }

    void ContinueAfterBackslash(Cursor& line) {
        for (line.SkipBlanks(); line.Take(u'\\'); line.SkipBlanks()) {
            line.SkipBlanks();
            if (!line.AtEnd()) line.Fail(u"unexpected text after the line-continuing '\\'");
            if (next_ == lines_.size()) line.Fail(u"the file ends after a line-continuing '\\'");
            line = NextLine();
        }
    }

    std::vector<std::u16string_view> lines_;
    std::size_t next_ = 0;
    std::vector<KeyEdit> edits_;
};

}  // namespace

RegistryFileReading ReadRegistryFile(std::span<const uint8_t> file) {
    try {
        const std::u16string text = DecodeText(file);
        if (const std::size_t null = text.find(u'\0'); null != std::u16string::npos)
            Fail(LineNumberAt(text, null), u"the text holds a null character");
        return {FileParser(SplitLines(text)).Parse(), std::nullopt};
    } catch (ReadFault& fault) {
        return {{}, RegistryFileError{fault.line, std::move(fault.message)}};
    }
}

std::u16string DescribeError(const RegistryFileError& error) {
    const std::string number = std::to_string(error.line);
    return u"line " + std::u16string(number.begin(), number.end()) + u": " + error.message;
}

void ApplyRegistryFile(const RegistryTree& tree, std::span<const KeyEdit> edits) {
    for (const KeyEdit& edit : edits) {
        const std::vector<std::u16string_view> names(edit.path.begin(), edit.path.end());
        const std::shared_ptr<RegistryKey>& root = tree.Root(edit.root);
        if (edit.deleteKey) {
            DeleteKeyPath(root, names);
            continue;
        }
        const std::shared_ptr<RegistryKey> key = CreateKeyPath(root, names);
        for (const ValueEdit& value : edit.values) {
            if (value.data)
                key->SetValue(value.name, *value.data);
            else
                key->DeleteValue(value.name);
        }
    }
}
