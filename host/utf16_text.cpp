#include "host/utf16_text.h"

#include <cstdint>
#include <optional>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEscapedBytes = 0xDC00;  // in a file name, plus a byte that is no UTF-8

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Reads one code point and advances past its one or two units.
char32_t NextCodePoint(std::u16string_view& text) {
    const char32_t unit = text.front();
    text.remove_prefix(1);
    if (IsLowSurrogate(unit)) return kReplacement;
    if (!IsHighSurrogate(unit)) return unit;
    if (text.empty() || !IsLowSurrogate(text.front())) return kReplacement;
    const char32_t low = text.front();
    text.remove_prefix(1);
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

void AppendUtf8(std::string& out, char32_t c) {
    auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

struct Utf8Lead {
    std::size_t continuations;
    char32_t bits;
    char32_t smallest;  // below it the sequence is an overlong form
};

// The form of the sequence a byte starts; no continuations for one that
// starts none (a continuation byte, an overlong lead, one beyond U+10FFFF).
Utf8Lead FormOf(uint8_t lead) {
    if (lead >= 0xC2 && lead < 0xE0) return {1, lead & 0x1Fu, 0x80};
    if (lead >= 0xE0 && lead < 0xF0) return {2, lead & 0x0Fu, 0x800};
    if (lead >= 0xF0 && lead < 0xF5) return {3, lead & 0x07u, 0x10000};
    return {0, 0, 0};
}

// Reads one code point and advances past its bytes; nothing, past the first
// byte only, for a faulty sequence, so no valid text after it is lost.
std::optional<char32_t> DecodeOne(std::string_view& text) {
    const auto lead = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
    if (lead < 0x80) return lead;
    const Utf8Lead form = FormOf(lead);
    if (form.continuations == 0 || text.size() < form.continuations) return std::nullopt;
    char32_t c = form.bits;
    for (std::size_t k = 0; k < form.continuations; ++k) {
        const auto next = static_cast<uint8_t>(text[k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3Fu);
    }
    if (c < form.smallest || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) return std::nullopt;
    text.remove_prefix(form.continuations);
    return c;
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

}  // namespace

std::string Utf8FromUtf16(const TremoloChar* text) {
    return text == nullptr ? std::string() : Utf8FromUtf16(std::u16string_view(text));
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    while (!text.empty()) AppendUtf8(out, NextCodePoint(text));
    return out;
}

std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string out;
    while (!text.empty()) AppendUtf16(out, DecodeOne(text).value_or(kReplacement));
    return out;
}

std::u16string Utf16FileName(std::string_view name) {
    std::u16string out;
    while (!name.empty()) {
        const auto lead = static_cast<uint8_t>(name.front());
        const std::optional<char32_t> c = DecodeOne(name);
        AppendUtf16(out, c ? *c : kEscapedBytes + lead);
    }
    return out;
}

std::string ShownUtf8(std::string_view text) { return Utf8FromUtf16(Utf16FromUtf8(text)); }

std::optional<std::size_t> FirstFaultyUtf8(std::string_view text) {
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t offset = text.size() - rest.size();
        if (!DecodeOne(rest)) return offset;
    }
    return std::nullopt;
}
