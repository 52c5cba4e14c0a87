// The bytes of profile files in each encoding, for the profile store's tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/temp_folder.h"

// Profile file bytes with a byte-order mark.
std::string Utf16LeFile(std::u16string_view text);
std::string Utf16BeFile(std::u16string_view text);
std::string Utf8File(std::string_view utf8);

// Text for failure messages: ASCII as it is, everything else escaped.
std::string Printable(std::u16string_view text);
