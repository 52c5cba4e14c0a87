#include "text/ini_values.h"

#include <algorithm>
#include <vector>

#include "text/trimming.h"

namespace tremolo::text {

namespace {

// GetPrivateProfileInt reads the value through a buffer of this size.
constexpr std::size_t kIntBufferChars = 30;

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

// The Win32 reader skips every control character before a number, not only
// white space; a NUL has already ended the text.
bool IsSkippedBeforeNumber(char16_t c) { return c <= u' '; }

// A value in matching quotes loses them. The closing quote is dropped after
// the cut to the buffer, so a quoted value that just fits the buffer loses
// its last character; the Win32 side does the same, and both must agree.
std::u16string CopyToBuffer(std::u16string_view text, std::size_t bufferChars) {
    if (bufferChars == 0) return {};
    const bool quoted = text.size() > 1 && IsQuote(text.front()) && text.back() == text.front();
    if (quoted) text.remove_prefix(1);
    std::u16string copy(text.substr(0, std::min(text.size(), bufferChars - 1)));
    if (quoted && bufferChars >= text.size() && !copy.empty()) copy.pop_back();
    return copy;
}

// The digit's value in base, or -1 for a character that is none.
int DigitValue(char16_t c, uint32_t base) {
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    return digit < int(base) ? digit : -1;
}

// The number prefixes the Win32 reader knows, in lower case only.
struct BasePrefix {
    std::u16string_view prefix;
    uint32_t base;
};
constexpr BasePrefix kBasePrefixes[] = {{u"0x", 16}, {u"0o", 8}, {u"0b", 2}};

// The base that text's prefix names, which comes off; 10 without one.
uint32_t TakeBase(std::u16string_view& text) {
    for (const BasePrefix& p : kBasePrefixes) {
        if (text.starts_with(p.prefix)) {
            text.remove_prefix(p.prefix.size());
            return p.base;
        }
    }
    return 10;
}

// Leading blanks and control characters, a sign, a base prefix, then digits
// up to the first other character; wraps modulo 2^32.
uint32_t ParseInt(std::u16string_view text) {
    while (!text.empty() && IsSkippedBeforeNumber(text.front())) text.remove_prefix(1);
    const bool negative = text.starts_with(u'-');
    if (negative || text.starts_with(u'+')) text.remove_prefix(1);
    const uint32_t base = TakeBase(text);
    uint32_t number = 0;
    for (const char16_t c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0) break;
        number = number * base + uint32_t(digit);
    }
    return negative ? 0u - number : number;
}

char16_t HexDigit(unsigned value) { return u"0123456789ABCDEF"[value & 0xF]; }

}  // namespace

std::u16string ProfileString(std::optional<std::u16string_view> value, std::u16string_view defaultText,
                             std::size_t bufferChars) {
    return CopyToBuffer(value ? *value : TrimmedTrailing(defaultText, u" "), bufferChars);
}

uint32_t ProfileInt(std::optional<std::u16string_view> value, int32_t defaultValue) {
    const std::u16string text = ProfileString(value, u"", kIntBufferChars);
    return text.empty() ? uint32_t(defaultValue) : ParseInt(text);
}

std::u16string StructText(const void* bytes, uint32_t count) {
    const auto* byte = static_cast<const unsigned char*>(bytes);
    std::u16string text;
    text.reserve(2 * std::size_t(count) + 2);
    unsigned sum = 0;
    for (uint32_t i = 0; i < count; ++i) {
        text += HexDigit(byte[i] >> 4);
        text += HexDigit(byte[i]);
        sum += byte[i];
    }
    text += HexDigit(sum >> 4);
    text += HexDigit(sum);
    return text;
}

bool ReadStruct(std::optional<std::u16string_view> value, void* buffer, uint32_t count) {
    if (!value || value->size() != 2 * uint64_t(count) + 2) return false;
    std::vector<unsigned char> bytes;
    bytes.reserve(count + std::size_t(1));
    for (std::size_t at = 0; at < value->size(); at += 2) {
        const int high = DigitValue((*value)[at], 16);
        const int low = DigitValue((*value)[at + 1], 16);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    unsigned sum = 0;
    for (uint32_t i = 0; i < count; ++i) sum += bytes[i];
    if ((sum & 0xFF) != bytes.back()) return false;
    std::copy_n(bytes.begin(), count, static_cast<unsigned char*>(buffer));
    return true;
}

}  // namespace tremolo::text
