// The byte forms of a profile file: which text encoding a file is in, and
// the conversions between its bytes and UTF-16 text.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tremolo::text {

enum class IniEncoding {
    Ansi,        // 8-bit text in code page 1252, no mark
    Utf8Bom,     // EF BB BF, then UTF-8
    Utf16LeBom,  // FF FE, then UTF-16 little-endian
    Utf16BeBom,  // FE FF, then UTF-16 big-endian
};

struct IniText {
    std::u16string text;  // without the byte-order mark
    IniEncoding encoding;
};

// As the Win32 profile functions read a file: a byte-order mark selects
// UTF-16 or UTF-8, anything else is 8-bit text. Any bytes decode.
IniText DecodeIniFile(std::string_view bytes);

// The file's bytes, byte-order mark first. Characters that the 8-bit code
// page lacks become '?', unpaired surrogates in UTF-8 become U+FFFD.
std::string EncodeIniFile(std::u16string_view text, IniEncoding encoding);

// Whether text in the encoding reads back as itself.
bool IniEncodingHolds(IniEncoding encoding, std::u16string_view text);

// A stretch of an edited text, in order: kept from the text that the file's
// bytes decoded to (from origin there), or new.
struct TextPiece {
    std::size_t length;
    bool kept;
    std::size_t origin;
};

// The bytes of a file that read as text, edited from the file of oldBytes
// (decoded in the same encoding) as pieces say: what is kept is copied as
// the old file had it, byte for byte, bytes that are no UTF-8 too; only the
// new pieces are encoded.
std::string EncodeEditedIniFile(std::u16string_view text, IniEncoding encoding, std::string_view oldBytes,
                                std::span<const TextPiece> pieces);

}  // namespace tremolo::text
