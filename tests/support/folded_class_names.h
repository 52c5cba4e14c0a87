// Window class names match without regard to case, and the resource
// compiler writes them in capitals: templates read from resources are
// compared with their class names in small letters.
#pragma once

#include "dialog_template/dialog_template.h"

inline tremolo::dialog_template::DialogTemplate WithClassNamesFolded(tremolo::dialog_template::DialogTemplate dialog) {
    for (auto& control : dialog.controls)
        for (char16_t& c : control.windowClass.name)
            if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return dialog;
}
