// CreateSettingsWindow: a settings window on a record, as a child of the
// host's window.
#include <memory>

#include "plugin/entry_points.h"
#include "ui/setting_dlg.h"
#include "ui/settings_dialog_template.h"

extern "C" HWND CreateSettingsWindow(HWND parent, EffectSettings* record) {
    return RunEntryPoint(HWND{nullptr}, [&]() -> HWND {
        if (record == nullptr) return nullptr;
        auto dialog = std::make_unique<tremolo::ui::CSettingDlg>(parent);
        dialog->SetSettings(record);
        if (!dialog->Create(tremolo::ui::DialogTemplateFor(dialog->TemplateId()))) return nullptr;
        // From here the window owns the object and frees it when destroyed.
        return dialog.release()->GetSafeHwnd();
    });
}
