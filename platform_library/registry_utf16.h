// UTF-16LE, the byte order of registry files and of REG_SZ data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The code units of the bytes; a last odd byte is left out.
inline std::u16string Utf16LeUnits(std::span<const uint8_t> bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    return units;
}

inline void AppendUtf16Le(std::vector<uint8_t>& bytes, std::u16string_view text) {
    for (char16_t c : text) bytes.insert(bytes.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
}
