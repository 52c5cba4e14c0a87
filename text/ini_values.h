// What the Win32 profile functions make of a key's value (as IniDocument
// finds it; nullopt for a missing key), and the text a byte block is
// written as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tremolo::text {

// As GetPrivateProfileString into a buffer of bufferChars characters.
std::u16string ProfileString(std::optional<std::u16string_view> value, std::u16string_view defaultText,
                             std::size_t bufferChars);

// As GetPrivateProfileInt.
uint32_t ProfileInt(std::optional<std::u16string_view> value, int32_t defaultValue);

// As WritePrivateProfileStruct writes the bytes: two upper-case hex digits
// each, then two for their sum modulo 256.
std::u16string StructText(const void* bytes, uint32_t count);

// As GetPrivateProfileStruct: fills buffer only when the value is the
// text of exactly count bytes with a matching sum.
bool ReadStruct(std::optional<std::u16string_view> value, void* buffer, uint32_t count);

}  // namespace tremolo::text
