// UTF-16LE, the byte order of registry files and of REG_SZ data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/utf_codec.h"

// The code units of the bytes; a last odd byte is left out.
inline std::u16string Utf16LeUnits(std::span<const uint8_t> bytes) {
    return tremolo::text::DecodeUtf16(bytes, tremolo::text::ByteOrder::LittleEndian);
}

inline void AppendUtf16Le(std::vector<uint8_t>& bytes, std::u16string_view text) {
    const std::string encoded = tremolo::text::EncodeUtf16(text, tremolo::text::ByteOrder::LittleEndian);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
}
