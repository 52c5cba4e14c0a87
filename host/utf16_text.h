// The plug-in's texts are UTF-16; the terminal and XML files are UTF-8, and
// file names are bytes, UTF-8 as a rule.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/abi_types.h"

// Null gives an empty string; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(const TremoloChar* text);
std::string Utf8FromUtf16(std::u16string_view text);

// A byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// A file name as the plug-in takes it: its UTF-8 as text, and each byte that
// starts no valid sequence as the unpaired surrogate U+DC00 + byte, which the
// plug-in turns back into that byte, so that every name reaches its file.
std::u16string Utf16FileName(std::string_view name);

// The text as it can be shown, each faulty byte as U+FFFD.
std::string ShownUtf8(std::string_view text);

// The offset of the first byte that starts no valid sequence, if any.
std::optional<std::size_t> FirstFaultyUtf8(std::string_view text);
