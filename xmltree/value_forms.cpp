#include "xmltree/value_forms.h"

#include <algorithm>

namespace {

bool IsSpace(char16_t c) noexcept { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

char16_t HexDigit(unsigned nibble) noexcept {
    return static_cast<char16_t>(nibble < 10 ? u'0' + nibble : u'A' + nibble - 10);
}

unsigned Nibble(char16_t unit) noexcept {
    const auto digit = static_cast<uint16_t>(unit - u'0');
    return digit <= 9 ? digit : static_cast<uint16_t>(unit - 55) % 16u;
}

}  // namespace

int32_t ParseDecimalInt(const char16_t* text) noexcept {
    while (IsSpace(*text)) ++text;
    const bool negative = *text == u'-';
    if (negative || *text == u'+') ++text;
    uint32_t magnitude = 0;
    for (; IsDigit(*text); ++text) magnitude = magnitude * 10u + uint32_t(*text - u'0');
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

void EncodeHex(std::span<const uint8_t> bytes, char16_t* digits) noexcept {
    for (const uint8_t byte : bytes) {
        *digits++ = HexDigit(byte >> 4);
        *digits++ = HexDigit(byte & 0xFu);
    }
}

std::size_t DecodeHex(std::u16string_view digits, std::span<uint8_t> bytes) noexcept {
    const std::size_t count = std::min(digits.size() / 2, bytes.size());
    for (std::size_t k = 0; k < count; ++k)
        bytes[k] = static_cast<uint8_t>(Nibble(digits[2 * k]) * 16u + Nibble(digits[2 * k + 1]));
    return count;
}
