#include "platform/open_file_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include <vector>

namespace tremolo::platform {
namespace {

// The dialog's longest path: the long-path form's limit.
constexpr DWORD kPathChars = 32768;

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

std::u16string AskForFileToOpen(void* ownerWindow, const std::u16string& title, const std::u16string& description,
                                const std::u16string& pattern) {
    // Pairs of a description and its patterns, each ending in NUL, the list
    // in a second NUL.
    std::u16string filter = description + u" (" + pattern + u")" + u'\0' + pattern + u'\0' + u"All files (*.*)" +
                            u'\0' + u"*.*" + u'\0';
    std::vector<wchar_t> path(kPathChars, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(ownerWindow);
    dialog.lpstrFilter = Wide(filter);
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathChars;
    dialog.lpstrTitle = Wide(title);
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog)) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(path.data()));
}

}  // namespace tremolo::platform
