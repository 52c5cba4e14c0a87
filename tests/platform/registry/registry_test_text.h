// Text helpers of the registry tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// For messages: ASCII as it is, everything else as \uXXXX.
std::string Printable(std::u16string_view text);

// The bytes of text in UTF-16LE, after a byte-order mark when asked.
std::vector<uint8_t> Utf16LeBytes(std::u16string_view text, bool byteOrderMark = true);
