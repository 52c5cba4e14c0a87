// The settings window's template as the installed language gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tremolo::app {

// The bytes of dialog template `id` (an extended dialog template) from the
// language library that Language.ini names, or an empty span when there is
// no language or it has no such template. Valid for the module's lifetime.
std::span<const std::byte> LanguageDialogTemplate(std::uint16_t id);

}  // namespace tremolo::app
