// Where the settings dialog's template comes from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tremolo::ui {

// The template a dialog is made from: the installed language's (for the
// settings dialog only one that holds all of its controls), else the
// module's resource where it has one, else, for the settings dialog, the
// built-in layout; empty otherwise.
std::span<const std::byte> DialogTemplateFor(uint16_t id);

}  // namespace tremolo::ui
