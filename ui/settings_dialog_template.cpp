#include "ui/settings_dialog_template.h"

#include <vector>

#include "app/language_resources.h"
#include "platform/window_system.h"
#include "ui/settings_dialog_layout.h"

namespace tremolo::ui {

std::span<const std::byte> DialogTemplateFor(uint16_t id) {
    if (auto translated = LanguageDialogTemplate(id); !translated.empty()) return translated;
    if (auto resource = platform::ModuleDialogTemplate(id); !resource.empty()) return resource;
    if (id != kSettingsDialogId) return {};
    static const std::vector<std::byte> builtIn = platform::WriteDialogTemplate(SettingsDialogLayout());
    return builtIn;
}

}  // namespace tremolo::ui
