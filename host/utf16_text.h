// The plug-in's texts are UTF-16; the terminal, file names and XML files
// are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plugin/host_contract.h"

// Null gives an empty string; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(const TremoloChar* text);
std::string Utf8FromUtf16(std::u16string_view text);

// A byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// The offset of the first byte that starts no valid sequence, if any.
std::optional<std::size_t> FirstFaultyUtf8(std::string_view text);
