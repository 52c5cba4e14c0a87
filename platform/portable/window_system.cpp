#include "platform/window_system.h"

#include "platform_library/tremolo_windows.h"

namespace tremolo::platform {

HWND CreateDialogWindow(std::span<const std::byte> dialogTemplate, HWND parent, DialogProcedure procedure,
                        void* context) {
    if (dialogTemplate.empty()) return nullptr;
    return TremoloWndCreateDialog(dialogTemplate.data(), dialogTemplate.size(), parent, procedure,
                                  reinterpret_cast<intptr_t>(context));
}

// Libraries here carry no resources; the window's own layout serves.
std::span<const std::byte> ModuleDialogTemplate(uint16_t) { return {}; }

intptr_t SendWindowMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return TremoloWndSendMessage(window, message, wParam, lParam);
}

bool PostWindowMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return TremoloWndPostMessage(window, message, wParam, lParam) != 0;
}

HWND DialogItem(HWND dialog, int id) { return TremoloWndGetDlgItem(dialog, id); }

HWND ParentWindow(HWND window) { return TremoloWndGetParent(window); }

void EnableWindow(HWND window, bool enable) { TremoloWndEnableWindow(window, enable ? 1 : 0); }

std::u16string WindowText(HWND window) {
    std::u16string text(static_cast<size_t>(TremoloWndSendMessage(window, TREMOLO_WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
    const auto copied = TremoloWndSendMessage(window, TREMOLO_WM_GETTEXT, text.size(),
                                              reinterpret_cast<intptr_t>(text.data()));
    text.resize(static_cast<size_t>(copied));
    return text;
}

void ReplaceWindowText(HWND window, std::u16string_view text) {
    const std::u16string terminated(text);
    TremoloWndSendMessage(window, TREMOLO_WM_SETTEXT, 0, reinterpret_cast<intptr_t>(terminated.c_str()));
}

void SetDialogContext(HWND dialog, void* context) {
    TremoloWndSetUserData(dialog, reinterpret_cast<intptr_t>(context));
}

void* DialogContext(HWND dialog) { return reinterpret_cast<void*>(TremoloWndGetUserData(dialog)); }

}  // namespace tremolo::platform
