// Names of registry keys and values: matched without regard to case, the way
// Windows matches them, and kept as they were first written.
#pragma once

#include <string>
#include <string_view>

// The form in which two names are compared: each UTF-16 code unit upper-cased.
std::u16string FoldedName(std::u16string_view name);

bool SameName(std::u16string_view a, std::u16string_view b);

// Whether a name can be stored: one with a line break (or a null) could not
// be written to a registry file, so we refuse it rather than lose it on export.
bool IsStorableName(std::u16string_view name);
