/*
 * Runs the test host on real Win32 windows. The frame is a plain overlapped window with the
 * default window procedure, so commands posted to it would be dropped unless TakeCommands picked
 * them out of the queue first. Messages sent with Send bypass that queue and return once they are
 * handled. A frame must be used on the thread that created it, since the queue belongs to that
 * thread.
 */
#include "tests/ui/host_windows.h"

#include <windows.h>

#include <malloc.h>

namespace {

const wchar_t kFrameClass[] = L"TremoloTestFrame";

ATOM RegisterFrameClass() {
    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = DefWindowProcW;
    frameClass.hInstance = GetModuleHandleW(nullptr);
    frameClass.lpszClassName = kFrameClass;
    // A system colour used as a class brush is given as its index plus one.
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    return RegisterClassW(&frameClass);
}

}  // namespace

HostFrame::HostFrame(const std::u16string& title) {
    // A class name can be registered only once per module, so the static does it for the first
    // frame and later frames reuse it.
    static const ATOM registered = RegisterFrameClass();
    (void)registered;
    frame_ = CreateWindowExW(0, kFrameClass, reinterpret_cast<const wchar_t*>(title.c_str()), WS_OVERLAPPEDWINDOW, 0, 0, 400, 320, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
}

HostFrame::~HostFrame() {
    // The frame may already have been destroyed by a message it handled.
    if (::IsWindow(frame_)) DestroyWindow(frame_);
}

std::vector<PostedCommand> HostFrame::TakeCommands() {
    std::vector<PostedCommand> commands;
    MSG message;
    // A null window filter takes the messages of every window on this thread, so child windows are
    // served too.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.hwnd == frame_ && message.message == WM_COMMAND)
            commands.push_back({message.wParam, message.lParam});
        else
            DispatchMessageW(&message);
    }
    return commands;
}

void HostFrame::Show(HWND child) {
    RECT area{0, 0, 0, 0};
    GetWindowRect(child, &area);
    // The child's outer size becomes the frame's client area; AdjustWindowRectEx then adds the
    // borders and caption around it.
    RECT frame{0, 0, area.right - area.left, area.bottom - area.top};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    SetWindowPos(frame_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER);
    ShowWindow(frame_, SW_SHOW);
    ShowWindow(child, SW_SHOW);
    UpdateWindow(frame_);
}

namespace host_windows {

intptr_t Send(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return SendMessageW(window, message, wParam, lParam);
}

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

std::u16string Text(HWND window) {
    wchar_t text[256] = {};
    const int length = GetWindowTextW(window, text, 256);
    return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
}

bool IsEnabled(HWND window) { return IsWindowEnabled(window) != FALSE; }
// Without the leading colons the name would find this function itself and recurse without end.
bool IsWindow(HWND window) { return ::IsWindow(window) != FALSE; }
uint32_t Style(HWND window) { return static_cast<uint32_t>(GetWindowLongW(window, GWL_STYLE)); }
void Destroy(HWND window) { DestroyWindow(window); }

size_t HeapBytesInUse() {
    HANDLE heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    size_t used = 0;
    // The zeroed entry makes HeapWalk start at the first block. The heap stays locked so that no
    // other thread changes it during the walk.
    PROCESS_HEAP_ENTRY entry{};
    HeapLock(heap);
    while (HeapWalk(heap, &entry))
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) used += entry.cbData;
    HeapUnlock(heap);
    return used;
}

}  // namespace host_windows
