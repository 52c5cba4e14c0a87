/*
 * Converts text between UTF-8 or UTF-16 bytes and UTF-16 strings, with a policy parameter deciding
 * what malformed UTF-8 and unpaired surrogates become. DecodeUtf8, Utf8ExtentAt and FirstUtf8Fault
 * share DecodeUtf8At, so they agree on where a character or fault ends. The policy is applied
 * after that step, in the callers. Encoding joins surrogate pairs first and treats the units left
 * over by policy. No state is kept between calls.
 */
#include "text/utf_codec.h"

namespace tremolo::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEscapedBytes = 0xDC00;  // plus a byte that is no UTF-8

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c < 0xE000; }
bool IsEscapedByte(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// Values below 0x10000 pass through unchecked, lone surrogates included; DecodeUtf8 relies on this
// to store escaped bytes.
void AppendUtf16(std::u16string& text, char32_t c) {
    if (c < 0x10000) {
        text += static_cast<char16_t>(c);
        return;
    }
    // The 20 bits left after the subtraction split into two halves of ten. U+1F600 leaves 0xF600,
    // which gives 0xD83D and 0xDE00.
    c -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (c >> 10));
    text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

void AppendUtf8(std::string& bytes, char32_t c) {
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | c >> 6);
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Four, six and six bits: U+20AC becomes E2 82 AC.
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

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The continuation bytes a lead byte announces; 0 for bytes that start no sequence.
int ContinuationCount(unsigned char lead) {
    // C0 and C1 could start nothing but overlong forms, and F5 upwards nothing but values past
    // U+10FFFF, so they count as no lead.
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

// The bits of lead and first continuation byte already show an overlong
// form, a surrogate or a value past U+10FFFF.
bool IsBadPrefix(char32_t prefix, int continuations) {
    // The prefix lacks the last six bits: below 0x20 means a value under U+0800, and 0x360 to
    // 0x37F means U+D800 to U+DFFF.
    if (continuations == 2) return prefix < 0x20 || (prefix >= 0x360 && prefix < 0x380);
    // Twelve bits are still to come here, so below 0x10 means a value under U+10000.
    if (continuations == 3) return prefix < 0x10 || prefix > 0x10F;
    return false;
}

struct Utf8Step {
    std::optional<char32_t> character;  // none for a fault
    std::size_t length;                 // of a fault: the bytes read up to it
};

// Reads one character or fault. The caller must keep at below bytes.size(), since the lead byte is
// read without a check.
Utf8Step DecodeUtf8At(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) return {lead, 1};
    const int continuations = ContinuationCount(lead);
    if (continuations == 0) return {std::nullopt, 1};
    // Keeps the payload bits of the lead: five, four or three for one, two or three continuations.
    char32_t value = lead & (0x3F >> continuations);
    for (int n = 1; n <= continuations; ++n) {
        // The byte that breaks the sequence is not counted, so it is read afresh as a possible
        // lead. E2 82 41 gives a fault of length 2, and the 41 still decodes as a letter.
        if (at + n >= bytes.size() || !IsContinuation(bytes[at + n])) return {std::nullopt, std::size_t(n)};
        value = value << 6 | (static_cast<unsigned char>(bytes[at + n]) & 0x3F);
        // ED A0 80 stops here with prefix 0x360 and length 2; the 80 left over is then a fault of
        // its own.
        if (n == 1 && IsBadPrefix(value, continuations)) return {std::nullopt, 2};
    }
    return {value, std::size_t(continuations) + 1};
}

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes, Utf8Faults faults) {
    std::u16string text;
    // No byte yields more than one unit (four bytes make two), so this is enough for the whole
    // text.
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Step step = DecodeUtf8At(bytes, at);
        if (step.character) {
            AppendUtf16(text, *step.character);
            at += step.length;
            continue;
        }
        const auto lead = static_cast<unsigned char>(bytes[at]);
        // A byte below 0x80 cannot be a fault, so the escapes stay within U+DC80 to U+DCFF, the
        // range IsEscapedByte accepts.
        AppendUtf16(text, faults == Utf8Faults::EscapeEachByte ? kEscapedBytes + lead : kReplacement);
        at += faults == Utf8Faults::ReplaceSequence ? step.length : 1;
    }
    return text;
}

Utf8Extent Utf8ExtentAt(std::string_view bytes, std::size_t at, Utf8Faults faults) {
    const Utf8Step step = DecodeUtf8At(bytes, at);
    if (!step.character) return {faults == Utf8Faults::ReplaceSequence ? step.length : 1, 1};
    return {step.length, *step.character < 0x10000 ? std::size_t(1) : std::size_t(2)};
}

std::optional<std::size_t> FirstUtf8Fault(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Step step = DecodeUtf8At(bytes, at);
        if (!step.character) return at;
        at += step.length;
    }
    return std::nullopt;
}

std::string EncodeUtf8(std::u16string_view text, Utf16Faults faults) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Pairs are tested before escapes, so a low surrogate after a high one is half of a
        // character. Decoding with EscapeEachByte leaves no unpaired high surrogate, so its result
        // encodes back to the same bytes with UnescapeBytes.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // The increment takes the low half too, so the loop does not meet it again.
            AppendUtf8(bytes, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[++i] - 0xDC00));
        } else if (faults == Utf16Faults::UnescapeBytes && IsEscapedByte(c)) {
            bytes += static_cast<char>(c - kEscapedBytes);
        } else {
            AppendUtf8(bytes, (IsHighSurrogate(c) || IsLowSurrogate(c)) ? kReplacement : c);
        }
    }
    return bytes;
}

std::u16string DecodeUtf16(std::span<const uint8_t> bytes, ByteOrder order) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Comparing i + 1 rather than subtracting from the size keeps empty input from wrapping
    // around.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned first = bytes[i], second = bytes[i + 1];
        text += static_cast<char16_t>(order == ByteOrder::BigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return text;
}

// Writes the units as they are: no byte order mark is added and surrogates are not checked.
std::string EncodeUtf16(std::u16string_view text, ByteOrder order) {
    std::string bytes;
    bytes.reserve(2 * text.size());
    for (const char16_t c : text) {
        const char low = static_cast<char>(c & 0xFF);
        const char high = static_cast<char>(c >> 8);
        bytes += order == ByteOrder::BigEndian ? high : low;
        bytes += order == ByteOrder::BigEndian ? low : high;
    }
    return bytes;
}

}  // namespace tremolo::text
