#include "platform/window_system.h"

#include <windows.h>
#include <commctrl.h>

#include <mutex>

// The module's own base address, which is its instance handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace tremolo::platform {
namespace {

static_assert(TREMOLO_WM_DESTROY == WM_DESTROY && TREMOLO_WM_NCDESTROY == WM_NCDESTROY);
static_assert(TREMOLO_WM_SETTEXT == WM_SETTEXT && TREMOLO_WM_GETTEXT == WM_GETTEXT &&
              TREMOLO_WM_GETTEXTLENGTH == WM_GETTEXTLENGTH);
static_assert(TREMOLO_WM_INITDIALOG == WM_INITDIALOG && TREMOLO_WM_COMMAND == WM_COMMAND &&
              TREMOLO_WM_VSCROLL == WM_VSCROLL);
static_assert(TREMOLO_BM_GETCHECK == BM_GETCHECK && TREMOLO_BM_SETCHECK == BM_SETCHECK &&
              TREMOLO_BM_CLICK == BM_CLICK && TREMOLO_BN_CLICKED == BN_CLICKED);
static_assert(TREMOLO_TBM_GETPOS == TBM_GETPOS && TREMOLO_TBM_GETRANGEMIN == TBM_GETRANGEMIN &&
              TREMOLO_TBM_GETRANGEMAX == TBM_GETRANGEMAX && TREMOLO_TBM_SETPOS == TBM_SETPOS &&
              TREMOLO_TBM_SETRANGEMIN == TBM_SETRANGEMIN && TREMOLO_TBM_SETRANGEMAX == TBM_SETRANGEMAX);
static_assert(TREMOLO_TB_THUMBPOSITION == TB_THUMBPOSITION && TREMOLO_TB_THUMBTRACK == TB_THUMBTRACK &&
              TREMOLO_TB_ENDTRACK == TB_ENDTRACK && TREMOLO_TB_BOTTOM == TB_BOTTOM);
static_assert(TREMOLO_WS_CHILD == WS_CHILD && TREMOLO_WS_VISIBLE == WS_VISIBLE && TREMOLO_WS_DISABLED == WS_DISABLED &&
              TREMOLO_WS_GROUP == WS_GROUP && TREMOLO_WS_TABSTOP == WS_TABSTOP && TREMOLO_DS_SETFONT == DS_SETFONT);
static_assert(TREMOLO_BS_AUTOCHECKBOX == BS_AUTOCHECKBOX && TREMOLO_BS_GROUPBOX == BS_GROUPBOX &&
              TREMOLO_BS_TYPEMASK == BS_TYPEMASK);

HINSTANCE ModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

// The library registers the control classes it uses itself: a host need
// not have done so, and with the module's manifest active the version 6
// classes are the ones registered.
void InitialiseCommonControls() {
    static std::once_flag once;
    std::call_once(once, [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
    });
}

// The system calls one procedure for every dialog; it finds the portable
// one in the dialog's own slot. The first messages arrive before the slot
// can be set, inside the creating call, which leaves the procedure here.
thread_local DialogProcedure t_procedureBeingCreated = nullptr;

INT_PTR CALLBACK DialogTrampoline(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto procedure = reinterpret_cast<DialogProcedure>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (procedure == nullptr) {
        procedure = t_procedureBeingCreated;
        if (procedure == nullptr) return FALSE;
        SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(procedure));
    }
    return procedure(dialog, message, wParam, lParam);
}

}  // namespace

HWND CreateDialogWindow(std::span<const std::byte> dialogTemplate, HWND parent, DialogProcedure procedure,
                        void* context) {
    if (dialogTemplate.empty()) return nullptr;
    InitialiseCommonControls();
    const DialogProcedure outer = t_procedureBeingCreated;
    t_procedureBeingCreated = procedure;
    HWND dialog = CreateDialogIndirectParamW(ModuleInstance(),
                                             reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()), parent,
                                             DialogTrampoline, reinterpret_cast<LPARAM>(context));
    t_procedureBeingCreated = outer;
    return dialog;
}

std::span<const std::byte> ModuleDialogTemplate(uint16_t id) {
    HRSRC found = FindResourceW(ModuleInstance(), MAKEINTRESOURCEW(id), reinterpret_cast<LPCWSTR>(RT_DIALOG));
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(ModuleInstance(), found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return {};
    return {static_cast<const std::byte*>(bytes), SizeofResource(ModuleInstance(), found)};
}

intptr_t SendWindowMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return SendMessageW(window, message, wParam, lParam);
}

bool PostWindowMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return PostMessageW(window, message, wParam, lParam) != FALSE;
}

HWND DialogItem(HWND dialog, int id) { return GetDlgItem(dialog, id); }

HWND ParentWindow(HWND window) { return GetParent(window); }

void EnableWindow(HWND window, bool enable) { ::EnableWindow(window, enable ? TRUE : FALSE); }

std::u16string WindowText(HWND window) {
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
    const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

void ReplaceWindowText(HWND window, std::u16string_view text) {
    const std::u16string terminated(text);
    SetWindowTextW(window, reinterpret_cast<const wchar_t*>(terminated.c_str()));
}

void SetDialogContext(HWND dialog, void* context) {
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(context));
}

void* DialogContext(HWND dialog) { return reinterpret_cast<void*>(GetWindowLongPtrW(dialog, GWLP_USERDATA)); }

}  // namespace tremolo::platform
