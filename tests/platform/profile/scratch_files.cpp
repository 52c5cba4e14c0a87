/*
 * Builds profile file bytes with the byte-order mark of the chosen encoding, and turns UTF-16 text
 * into plain ASCII for failure messages.
 */
#include "tests/platform/profile/scratch_files.h"

#include <cstdio>

namespace {

std::string Utf16File(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
        // Splitting by shifts gives the same bytes on any host: U+20AC becomes AC 20 little-endian
        // and 20 AC big-endian. Surrogates pass through unchecked, even unpaired ones.
        const char high = char(c >> 8), low = char(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace

std::string Utf16LeFile(std::u16string_view text) { return Utf16File(text, false); }
std::string Utf16BeFile(std::u16string_view text) { return Utf16File(text, true); }
std::string Utf8File(std::string_view utf8) { return "\xEF\xBB\xBF" + std::string(utf8); }

std::string Printable(std::u16string_view text) {
    std::string printable;
    for (const char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            printable += char(c);
        } else {
            // An escape takes six characters and the terminator. A character beyond U+FFFF comes
            // out as two escapes, one per surrogate.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(c));
            printable += escaped;
        }
    }
    return printable;
}
