/*
 * Provides a plain top-level window that stands in for a host around one child window. The
 * constructor makes and shows it, and the other methods look the child up afresh on each call, so
 * it may come or go in between. Clicks are only queued: they take effect once PumpMessages runs on
 * the thread that made the window.
 */
#include "platform/host_window.h"

#include <windows.h>

#include <stdexcept>

namespace tremolo::platform {

namespace {

constexpr wchar_t kClassName[] = L"TremoloHostWindow";

LRESULT CALLBACK HostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterHostClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = HostWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);  // fails harmlessly once registered
}

// The first child in Z order, or null when there is none.
HWND Child(void* window) { return GetWindow(static_cast<HWND>(window), GW_CHILD); }

}  // namespace

HostWindow::HostWindow(WindowSize client, const std::u16string& title) {
    RegisterHostClass();
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT outer{0, 0, client.width, client.height};
    // Grows the rectangle outward by the frame, so left and top turn negative; the differences
    // below give the outer size that leaves the client area as asked.
    AdjustWindowRect(&outer, style, FALSE);
    window_ = CreateWindowExW(0, kClassName, reinterpret_cast<const wchar_t*>(title.c_str()), style, 0, 0,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) throw std::runtime_error("no host window");
    ShowWindow(static_cast<HWND>(window_), SW_SHOWNORMAL);
}

// Takes any remaining child windows down with it, and must run on the thread that created the
// window.
HostWindow::~HostWindow() { DestroyWindow(static_cast<HWND>(window_)); }

void HostWindow::PumpMessages(int milliseconds) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    while (GetTickCount64() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Sleeps until input arrives, but at most 10 ms, so that the deadline is checked again
        // even when no message comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

WindowSize HostWindow::ChildSize() const {
    RECT client{};
    if (const HWND child = Child(window_); child == nullptr || !GetClientRect(child, &client)) return {};
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    return {client.right, client.bottom};
}

bool HostWindow::ClickChild(int x, int y) {
    const HWND child = Child(window_);
    if (child == nullptr) return false;
    // Client coordinates of the child, x in the low word and y in the high one.
    const LPARAM at = MAKELPARAM(x, y);
    return PostMessageW(child, WM_MOUSEMOVE, 0, at) && PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at) &&
           PostMessageW(child, WM_LBUTTONUP, 0, at);
}

}  // namespace tremolo::platform
