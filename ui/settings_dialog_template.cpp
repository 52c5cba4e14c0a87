#include "ui/settings_dialog_template.h"

#include <vector>

#include "platform/window_system.h"
#include "ui/settings_dialog_layout.h"

namespace tremolo::ui {

std::span<const std::byte> SettingsDialogTemplate() {
    if (auto resource = platform::ModuleDialogTemplate(kSettingsDialogId); !resource.empty()) return resource;
    static const std::vector<std::byte> builtIn = platform::WriteDialogTemplate(SettingsDialogLayout());
    return builtIn;
}

}  // namespace tremolo::ui
