/*
 * Turns UTF-16 text into printable ASCII or little-endian bytes, unit by unit, so a surrogate pair
 * gives two escapes or four bytes.
 */
#include "tests/platform/registry/registry_test_text.h"

#include <cstdio>

std::string Printable(std::u16string_view text) {
    std::string printable;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            printable += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            printable += escape;
        }
    }
    return printable;
}

std::vector<uint8_t> Utf16LeBytes(std::u16string_view text, bool byteOrderMark) {
    std::vector<uint8_t> bytes;
    if (byteOrderMark) bytes = {0xFF, 0xFE};
    for (char16_t c : text) bytes.insert(bytes.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
    return bytes;
}
