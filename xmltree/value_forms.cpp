#include "xmltree/value_forms.h"

#include <algorithm>
#include <iterator>

namespace {

struct UnitRange {
    char16_t first, last;
};

// What the host runtime's iswspace takes for white space.
constexpr UnitRange kWhiteSpace[] = {
    {u'\t', u'\r'},         {u' ', u' '},           {u'\u00A0', u'\u00A0'},
    {u'\u1680', u'\u1680'}, {u'\u2000', u'\u200A'}, {u'\u2028', u'\u2029'},
    {u'\u202F', u'\u202F'}, {u'\u205F', u'\u205F'}, {u'\u3000', u'\u3000'},
};

// The zeros of the runs of ten decimal digits that the host runtime's _wtoi
// reads besides ASCII's: Arabic-Indic to Mongolian, and the full-width ones.
constexpr char16_t kDigitZeros[] = {
    u'0',      u'\u0660', u'\u06F0', u'\u0966', u'\u09E6', u'\u0A66', u'\u0AE6', u'\u0B66', u'\u0C66',
    u'\u0CE6', u'\u0D66', u'\u0E50', u'\u0ED0', u'\u0F20', u'\u1040', u'\u17E0', u'\u1810', u'\uFF10',
};

char16_t HexDigit(unsigned nibble) noexcept {
    return static_cast<char16_t>(nibble < 10 ? u'0' + nibble : u'A' + nibble - 10);
}

unsigned Nibble(char16_t unit) noexcept {
    const auto digit = static_cast<uint16_t>(unit - u'0');
    return digit <= 9 ? digit : static_cast<uint16_t>(unit - 55) % 16u;
}

}  // namespace

int DecimalDigitValue(char16_t c) noexcept {
    for (const char16_t zero : kDigitZeros)
        if (c >= zero && c <= zero + 9) return c - zero;
    return -1;
}

bool IsWideSpace(char16_t c) noexcept {
    return std::any_of(std::begin(kWhiteSpace), std::end(kWhiteSpace),
                       [c](const UnitRange& r) { return c >= r.first && c <= r.last; });
}

int32_t ParseDecimalInt(const char16_t* text) noexcept {
    while (IsWideSpace(*text)) ++text;
    const bool negative = *text == u'-';
    if (negative || *text == u'+') ++text;
    uint32_t magnitude = 0;
    for (int digit; (digit = DecimalDigitValue(*text)) >= 0; ++text) magnitude = magnitude * 10u + uint32_t(digit);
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
