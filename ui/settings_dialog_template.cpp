#include "ui/settings_dialog_template.h"

#include <algorithm>
#include <vector>

#include "app/language_resources.h"
#include "platform/window_system.h"
#include "ui/settings_dialog_layout.h"

namespace tremolo::ui {

namespace {

// A translation changes texts, places and the font, never which controls
// there are: without one of them the dialog could not work, and the window
// would lack it (a template of zero bytes reads as a plain one of none).
bool HoldsEverySettingsControl(std::span<const std::byte> bytes) {
    const auto dialog = dialog_template::ReadDialogTemplate(bytes);
    if (!dialog) return false;
    const auto holds = [&](const ControlRow& row) {
        return std::any_of(dialog->controls.begin(), dialog->controls.end(),
                           [&](const dialog_template::DialogControl& control) { return control.id == row.id; });
    };
    return std::all_of(kSettingsControls.begin(), kSettingsControls.end(), holds);
}

bool UsableTranslation(uint16_t id, std::span<const std::byte> bytes) {
    return !bytes.empty() && (id != kSettingsDialogId || HoldsEverySettingsControl(bytes));
}

}  // namespace

std::span<const std::byte> DialogTemplateFor(uint16_t id) {
    if (auto translated = app::LanguageDialogTemplate(id); UsableTranslation(id, translated)) return translated;
    if (auto resource = platform::ModuleDialogTemplate(id); !resource.empty()) return resource;
    if (id != kSettingsDialogId) return {};
    static const std::vector<std::byte> builtIn = dialog_template::WriteDialogTemplate(SettingsDialogLayout());
    return builtIn;
}

}  // namespace tremolo::ui
