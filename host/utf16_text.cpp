/*
 * Thin conversions over the shared codec; the two that decode UTF-8 differ only in whether a
 * faulty byte is replaced or escaped.
 */
#include "host/utf16_text.h"

#include "text/utf_codec.h"

using tremolo::text::DecodeUtf8;
using tremolo::text::Utf8Faults;

std::string Utf8FromUtf16(const TremoloChar* text) {
    // Null is caught first, because making the view reads the text to find its length.
    return text == nullptr ? std::string() : Utf8FromUtf16(std::u16string_view(text));
}

std::string Utf8FromUtf16(std::u16string_view text) { return tremolo::text::Utf16ToUtf8(text); }

std::u16string Utf16FromUtf8(std::string_view text) { return DecodeUtf8(text, Utf8Faults::ReplaceEachByte); }

std::u16string Utf16FileName(std::string_view name) { return DecodeUtf8(name, Utf8Faults::EscapeEachByte); }

std::string ShownUtf8(std::string_view text) { return Utf8FromUtf16(Utf16FromUtf8(text)); }

std::optional<std::size_t> FirstFaultyUtf8(std::string_view text) { return tremolo::text::FirstUtf8Fault(text); }
