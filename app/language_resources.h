// The settings window's template and texts as the installed language gives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tremolo::app {

// The bytes of dialog template `id` (an extended dialog template) from the
// language library that Language.ini names, or an empty span when there is
// no language or it has no such template. Valid for the module's lifetime.
std::span<const std::byte> LanguageDialogTemplate(std::uint16_t id);

// String `id` of that library's string table; empty when there is none.
std::u16string LanguageString(std::uint16_t id);

}  // namespace tremolo::app
