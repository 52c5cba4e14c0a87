/*
 * Converts profile files between bytes and UTF-16 text in four encodings, told apart by the mark
 * at the start. Decoding strips the mark and encoding puts it back. For an edited file,
 * EncodeEditedIniFile walks the text pieces in order, copying kept ones from the old bytes and
 * encoding new ones. UnitOffsets supplies the link it needs, from a position in the decoded text
 * to a byte in the old file.
 */
#include "text/ini_text.h"

#include <algorithm>
#include <array>

#include "text/utf_codec.h"

namespace tremolo::text {

namespace {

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

std::u16string DecodeAnsi(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // Each byte gives exactly one unit, which lets UnitOffsets use the unit number as the byte
        // offset.
        text += (b >= 0x80 && b < 0xA0) ? kCodePage1252From80[b - 0x80] : char16_t{b};
    }
    return text;
}

char EncodeAnsiCharacter(char16_t c) {
    // Outside 0x80 to 0x9F the byte and the character have the same number.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    const auto found = std::find(kCodePage1252From80.begin(), kCodePage1252From80.end(), c);
    if (found == kCodePage1252From80.end()) return '?';
    // The place in the table gives the byte: 0x20AC stands at index 0 and becomes 0x80.
    return static_cast<char>(0x80 + (found - kCodePage1252From80.begin()));
}

std::string EncodeAnsi(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t c : text) bytes += EncodeAnsiCharacter(c);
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

    // For UTF-8 the position only moves forward, so asking for an earlier unit than before would
    // return the later byte. For other encodings it is plain arithmetic.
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
            // The units counted here must agree with those Utf8ToUtf16 made from the same bytes,
            // malformed ones included, or every later kept piece would be cut at the wrong byte.
            const Utf8Extent step = Utf8ExtentAt(body_, byte_, Utf8Faults::ReplaceSequence);
            unit_ += step.units;
            byte_ += step.bytes;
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
        return EncodeUtf16(text, ByteOrder::LittleEndian);
    case IniEncoding::Utf16BeBom:
        return EncodeUtf16(text, ByteOrder::BigEndian);
    }
    return {};
}

}  // namespace

IniText DecodeIniFile(std::string_view bytes) {
    // No mark is the beginning of another, so the order of these tests does not matter.
    if (bytes.starts_with(kUtf16LeMark))
        return {DecodeUtf16(bytes.substr(kUtf16LeMark.size()), ByteOrder::LittleEndian), IniEncoding::Utf16LeBom};
    if (bytes.starts_with(kUtf16BeMark))
        return {DecodeUtf16(bytes.substr(kUtf16BeMark.size()), ByteOrder::BigEndian), IniEncoding::Utf16BeBom};
    if (bytes.starts_with(kUtf8Mark)) return {Utf8ToUtf16(bytes.substr(kUtf8Mark.size())), IniEncoding::Utf8Bom};
    return {DecodeAnsi(bytes), IniEncoding::Ansi};
}

std::string EncodeIniFile(std::u16string_view text, IniEncoding encoding) {
    return std::string(MarkOf(encoding)) + EncodeBody(text, encoding);
}

bool IniEncodingHolds(IniEncoding encoding, std::u16string_view text) {
    switch (encoding) {
    case IniEncoding::Ansi:
        // A real '?' is let through first, since EncodeAnsiCharacter returns the same '?' for a
        // character the code page lacks.
        return std::all_of(text.begin(), text.end(),
                           [](char16_t c) { return c == u'?' || EncodeAnsiCharacter(c) != '?'; });
    case IniEncoding::Utf8Bom:
        // An unpaired surrogate comes back as U+FFFD, so the comparison fails for it.
        return Utf8ToUtf16(Utf16ToUtf8(text)) == text;
    case IniEncoding::Utf16LeBom:
    case IniEncoding::Utf16BeBom:
        return true;
    }
    return false;
}

std::string EncodeEditedIniFile(std::u16string_view text, IniEncoding encoding, std::string_view oldBytes,
                                std::span<const TextPiece> pieces) {
    const std::string_view mark = MarkOf(encoding);
    // The min keeps substr from throwing when the old file is shorter than the mark.
    const std::string_view oldBody = oldBytes.substr(std::min(mark.size(), oldBytes.size()));
    UnitOffsets offsets(oldBody, encoding);
    std::string bytes(mark);
    bytes.reserve(oldBytes.size() + mark.size());
    std::size_t at = 0;
    for (const TextPiece& piece : pieces) {
        if (piece.kept) {
            // Kept pieces come in the order of their origins, so the offsets are asked for in the
            // increasing order that At needs. In UTF-16, 4 units from origin 6 are the bytes from
            // 12 to 20.
            const std::size_t begin = offsets.At(piece.origin);
            bytes += oldBody.substr(begin, offsets.At(piece.origin + piece.length) - begin);
        } else {
            bytes += EncodeBody(text.substr(at, piece.length), encoding);
        }
        // Counts kept pieces too, because new ones are taken from text by their position in the
        // edited text.
        at += piece.length;
    }
    return bytes;
}

}  // namespace tremolo::text
