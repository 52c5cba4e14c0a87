// Printable forms of UTF-16 texts for test messages.
#pragma once

#include <string>
#include <string_view>

#include "xmltree/wide_string.h"

// Units outside ASCII as \uXXXX.
inline std::string Printable(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(char(c));
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
        }
    }
    return out;
}

inline std::string Printable(const char16_t* text) { return Printable(std::u16string_view(text)); }
inline std::string Printable(const WideString& text) { return Printable(text.View()); }
