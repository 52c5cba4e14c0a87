#include "ui/settings_dialog_layout.h"

#include <algorithm>

#include "base/window_messages.h"

namespace tremolo::ui {

uint32_t StyleOf(DialogItemKind kind) {
    return std::find_if(kKindStyles.begin(), kKindStyles.end(), [&](const KindStyle& k) { return k.kind == kind; })
        ->style;
}

namespace {

dialog_template::DialogControl ControlOf(const ControlRow& row) {
    dialog_template::DialogControl control;
    control.style = StyleOf(row.kind);
    control.x = row.x;
    control.y = row.y;
    control.cx = row.cx;
    control.cy = row.cy;
    control.id = row.id;
    control.windowClass = row.classOrdinal != 0 ? dialog_template::NameOrOrdinal{row.classOrdinal, {}}
                                                : dialog_template::NameOrOrdinal{0, row.className};
    control.text.name = row.text;
    return control;
}

}  // namespace

dialog_template::DialogTemplate SettingsDialogLayout() {
    dialog_template::DialogTemplate dialog;
    dialog.style = TREMOLO_WS_CHILD | TREMOLO_DS_SETFONT;
    dialog.cx = 199;
    dialog.cy = 139;
    dialog.font = {8, 0, 0, 0, u"Microsoft Sans Serif"};
    for (const ControlRow& row : kSettingsControls) dialog.controls.push_back(ControlOf(row));
    return dialog;
}

}  // namespace tremolo::ui
