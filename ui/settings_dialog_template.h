// Where the settings dialog's template comes from.
#pragma once

#include <cstddef>
#include <span>

namespace tremolo::ui {

// The template the window is made from: the module's resource where it has
// one, else the built-in layout.
std::span<const std::byte> SettingsDialogTemplate();

}  // namespace tremolo::ui
