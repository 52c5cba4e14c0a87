// The text forms of integers and byte blocks in attribute texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// What the host runtime's iswspace takes for white space: ASCII's and the
// Unicode space and separator characters.
bool IsWideSpace(char16_t c) noexcept;

// A decimal digit's value as the host runtime's _wtoi takes it (ASCII's and
// the other runs of ten it knows, such as the full-width ones); -1 for a
// unit that is no digit.
int DecimalDigitValue(char16_t c) noexcept;

// As the host runtime's _wtoi reads: leading white space, a sign, decimal
// digits (ASCII's and the other runs of ten it knows, such as the
// full-width ones) up to the first other unit; 0 without digits. Digits beyond the
// 32-bit range wrap modulo 2^32, so a DWORD written in its unsigned form
// reads back as the same 32 bits.
int32_t ParseDecimalInt(const char16_t* text) noexcept;

// Two upper-case hexadecimal digits per byte, high nibble first, into
// 2 * bytes.size() units at digits.
void EncodeHex(std::span<const uint8_t> bytes, char16_t* digits) noexcept;

// Fills bytes from pairs of units, as many as both hold, and returns how
// many it filled; an odd last unit is never read. Any unit decodes to a
// nibble: '0'-'9' to 0-9, otherwise (unit - 55) mod 16, which takes both
// cases of A-F to 10-15.
std::size_t DecodeHex(std::u16string_view digits, std::span<uint8_t> bytes) noexcept;
