// UTF-8 and UTF-16 text and bytes, with what becomes of text that is no
// valid UTF as a parameter: each reader of outside text chooses its policy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tremolo::text {

// What decoding makes of bytes that are no valid UTF-8 (a stray or missing
// continuation, an overlong form, a surrogate, a value past U+10FFFF).
enum class Utf8Faults {
    // One U+FFFD for the bytes of a broken sequence read up to its fault (a
    // bad prefix counts as two bytes read): how the Win32 side decodes a
    // UTF-8 profile file, so both read the same characters from it.
    ReplaceSequence,
    // One U+FFFD for each byte that starts no valid sequence, so no valid
    // text after it is lost.
    ReplaceEachByte,
    // Each byte that starts no valid sequence as the unpaired surrogate
    // U+DC00 + byte: a file name that is no UTF-8 keeps its bytes.
    EscapeEachByte,
};

std::u16string DecodeUtf8(std::string_view bytes, Utf8Faults faults);

// How much of bytes and of the decoded text the character or fault at `at`
// takes, as DecodeUtf8 reads it: a step through bytes that finds where a
// unit of the text came from without decoding it all.
struct Utf8Extent {
    std::size_t bytes;
    std::size_t units;
};
Utf8Extent Utf8ExtentAt(std::string_view bytes, std::size_t at, Utf8Faults faults);

// Refusing faulty text: the offset of the first byte that starts no valid
// sequence, if any.
std::optional<std::size_t> FirstUtf8Fault(std::string_view bytes);

// What encoding makes of unpaired surrogates.
enum class Utf16Faults {
    Replace,        // U+FFFD
    UnescapeBytes,  // U+DC80 to U+DCFF as the bytes 0x80 to 0xFF, the rest U+FFFD
};

std::string EncodeUtf8(std::u16string_view text, Utf16Faults faults);

// The short forms most callers want.
inline std::string Utf16ToUtf8(std::u16string_view text) { return EncodeUtf8(text, Utf16Faults::Replace); }
inline std::u16string Utf8ToUtf16(std::string_view bytes) { return DecodeUtf8(bytes, Utf8Faults::ReplaceSequence); }
// A file name's bytes from its UTF-16 form, as the host contract gives it.
inline std::string FileNameBytes(std::u16string_view name) { return EncodeUtf8(name, Utf16Faults::UnescapeBytes); }

enum class ByteOrder { LittleEndian, BigEndian };

// The code units of UTF-16 bytes; a last odd byte is no unit and is left out.
std::u16string DecodeUtf16(std::span<const uint8_t> bytes, ByteOrder order);
inline std::u16string DecodeUtf16(std::string_view bytes, ByteOrder order) {
    return DecodeUtf16(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), order);
}

std::string EncodeUtf16(std::u16string_view text, ByteOrder order);

}  // namespace tremolo::text
