#include "text/ini_text.h"

#include <algorithm>
#include <array>

namespace tremolo::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Code page 1252 from 0x80 to 0x9F. Its five unassigned bytes stand for the
// control characters of the same number, so that every byte survives a read
// and a write unchanged.
constexpr std::array<char16_t, 32> kCodePage1252From80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendCodePoint(std::u16string& text, char32_t c) {
    if (c < 0x10000) {
        text += static_cast<char16_t>(c);
        return;
    }
    c -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (c >> 10));
    text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

std::u16string DecodeAnsi(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        text += (b >= 0x80 && b < 0xA0) ? kCodePage1252From80[b - 0x80] : char16_t{b};
    }
    return text;
}

// A trailing odd byte is no character and is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return text;
}

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The continuation bytes a lead byte announces; 0 for bytes that start no sequence.
int ContinuationCount(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

// The bits of lead and first continuation byte already show an overlong
// form, a surrogate or a value past U+10FFFF.
bool IsBadPrefix(char32_t prefix, int continuations) {
    if (continuations == 2) return prefix < 0x20 || (prefix >= 0x360 && prefix < 0x380);
    if (continuations == 3) return prefix < 0x10 || prefix > 0x10F;
    return false;
}

struct Utf8Step {
    char32_t character;
    std::size_t length;
};

// A broken sequence gives one U+FFFD for the bytes read up to the fault; a
// bad prefix counts as two bytes read. This is how the Win32 side decodes a
// UTF-8 profile file, so both read the same characters from it.
Utf8Step DecodeUtf8At(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) return {lead, 1};
    const int continuations = ContinuationCount(lead);
    if (continuations == 0) return {kReplacement, 1};
    char32_t value = lead & (0x3F >> continuations);
    for (int n = 1; n <= continuations; ++n) {
        if (at + n >= bytes.size() || !IsContinuation(bytes[at + n])) return {kReplacement, std::size_t(n)};
        value = value << 6 | (static_cast<unsigned char>(bytes[at + n]) & 0x3F);
        if (n == 1 && IsBadPrefix(value, continuations)) return {kReplacement, 2};
    }
    return {value, std::size_t(continuations) + 1};
}

std::u16string DecodeUtf8(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Step step = DecodeUtf8At(bytes, at);
        AppendCodePoint(text, step.character);
        at += step.length;
    }
    return text;
}

char EncodeAnsiCharacter(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    const auto found = std::find(kCodePage1252From80.begin(), kCodePage1252From80.end(), c);
    if (found == kCodePage1252From80.end()) return '?';
    return static_cast<char>(0x80 + (found - kCodePage1252From80.begin()));
}

std::string EncodeAnsi(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t c : text) bytes += EncodeAnsiCharacter(c);
    return bytes;
}

void AppendUtf8(std::string& bytes, char32_t c) {
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | c >> 6);
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | c >> 12);
        bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | c >> 18);
        bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

std::string EncodeUtf16(std::u16string_view text, std::string_view mark, bool bigEndian) {
    std::string bytes(mark);
    bytes.reserve(mark.size() + 2 * text.size());
    for (const char16_t c : text) {
        const char low = static_cast<char>(c & 0xFF);
        const char high = static_cast<char>(c >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string_view MarkOf(IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Ansi:
        return {};
    case IniEncoding::Utf8Bom:
        return kUtf8Mark;
    case IniEncoding::Utf16LeBom:
        return kUtf16LeMark;
    case IniEncoding::Utf16BeBom:
        return kUtf16BeMark;
    }
    return {};
}

// Where each unit of the decoded text starts in the bytes after the mark,
// asked for in increasing order: one pass over a UTF-8 file however many
// places are asked for.
class UnitOffsets {
public:
    UnitOffsets(std::string_view body, IniEncoding encoding) : body_(body), encoding_(encoding) {}

    std::size_t At(std::size_t unit) {
        switch (encoding_) {
        case IniEncoding::Ansi:
            return unit;
        case IniEncoding::Utf16LeBom:
        case IniEncoding::Utf16BeBom:
            return 2 * unit;
        case IniEncoding::Utf8Bom:
            break;
        }
        while (unit_ < unit && byte_ < body_.size()) {
            const Utf8Step step = DecodeUtf8At(body_, byte_);
            unit_ += step.character < 0x10000 ? 1 : 2;
            byte_ += step.length;
        }
        return byte_;
    }

private:
    std::string_view body_;
    IniEncoding encoding_;
    std::size_t unit_ = 0;
    std::size_t byte_ = 0;
};

std::string EncodeBody(std::u16string_view text, IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Ansi:
        return EncodeAnsi(text);
    case IniEncoding::Utf8Bom:
        return Utf16ToUtf8(text);
    case IniEncoding::Utf16LeBom:
        return EncodeUtf16(text, {}, false);
    case IniEncoding::Utf16BeBom:
        return EncodeUtf16(text, {}, true);
    }
    return {};
}

bool HasUnpairedSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
        else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) return true;
    }
    return false;
}

// In a file name, U+DC80 to U+DCFF unpaired stand for the bytes 0x80 to 0xFF
// that start no UTF-8 sequence.
bool IsEscapedByte(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

std::string EncodeUtf8(std::u16string_view text, bool bytesAsSurrogates) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(bytes, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[++i] - 0xDC00));
        } else if (bytesAsSurrogates && IsEscapedByte(c)) {
            bytes += static_cast<char>(c - 0xDC00);
        } else {
            AppendUtf8(bytes, (IsHighSurrogate(c) || IsLowSurrogate(c)) ? kReplacement : c);
        }
    }
    return bytes;
}

}  // namespace

IniText DecodeIniFile(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeMark))
        return {DecodeUtf16(bytes.substr(kUtf16LeMark.size()), false), IniEncoding::Utf16LeBom};
    if (bytes.starts_with(kUtf16BeMark))
        return {DecodeUtf16(bytes.substr(kUtf16BeMark.size()), true), IniEncoding::Utf16BeBom};
    if (bytes.starts_with(kUtf8Mark)) return {DecodeUtf8(bytes.substr(kUtf8Mark.size())), IniEncoding::Utf8Bom};
    return {DecodeAnsi(bytes), IniEncoding::Ansi};
}

std::string Utf16ToUtf8(std::u16string_view text) { return EncodeUtf8(text, false); }

std::string FileNameBytes(std::u16string_view name) { return EncodeUtf8(name, true); }

std::u16string Utf8ToUtf16(std::string_view bytes) { return DecodeUtf8(bytes); }

std::string EncodeIniFile(std::u16string_view text, IniEncoding encoding) {
    return std::string(MarkOf(encoding)) + EncodeBody(text, encoding);
}

bool IniEncodingHolds(IniEncoding encoding, std::u16string_view text) {
    switch (encoding) {
    case IniEncoding::Ansi:
        return std::all_of(text.begin(), text.end(),
                           [](char16_t c) { return c == u'?' || EncodeAnsiCharacter(c) != '?'; });
    case IniEncoding::Utf8Bom:
        return !HasUnpairedSurrogate(text);
    case IniEncoding::Utf16LeBom:
    case IniEncoding::Utf16BeBom:
        return true;
    }
    return false;
}

std::string EncodeEditedIniFile(std::u16string_view text, IniEncoding encoding, std::string_view oldBytes,
                                std::span<const TextPiece> pieces) {
    const std::string_view mark = MarkOf(encoding);
    const std::string_view oldBody = oldBytes.substr(std::min(mark.size(), oldBytes.size()));
    UnitOffsets offsets(oldBody, encoding);
    std::string bytes(mark);
    bytes.reserve(oldBytes.size() + mark.size());
    std::size_t at = 0;
    for (const TextPiece& piece : pieces) {
        if (piece.kept) {
            const std::size_t begin = offsets.At(piece.origin);
            bytes += oldBody.substr(begin, offsets.At(piece.origin + piece.length) - begin);
        } else {
            bytes += EncodeBody(text.substr(at, piece.length), encoding);
        }
        at += piece.length;
    }
    return bytes;
}

}  // namespace tremolo::text
