// The system's dialog that asks the user for a file to open. Windows only:
// the preset editor's, kept out of the plug-in, which shows no such dialog.
#pragma once

#include <string>

namespace tremolo::platform {

// The full path of an existing file the user chose, offered first among the
// files that `pattern` matches (e.g. u"*.ini", described by `description`);
// empty when the user cancelled. The dialog is modal to `ownerWindow` (may
// be null).
std::u16string AskForFileToOpen(void* ownerWindow, const std::u16string& title, const std::u16string& description,
                                const std::u16string& pattern);

}  // namespace tremolo::platform
