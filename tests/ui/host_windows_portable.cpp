/*
 * Runs the test host's windows on the platform library, so the window tests need no display. Each
 * helper passes its call on to one library function, and the frame owns the handle it creates
 * until its destructor. Commands posted to the frame end in the vector TakeCommands returns; other
 * queued messages are dispatched to their windows.
 */
#include "tests/ui/host_windows.h"

#include <malloc.h>

#include "platform_library/tremolo_windows.h"

// Frames have no caption without a display.
HostFrame::HostFrame(const std::u16string&) : frame_(TremoloWndCreateFrame()) {}

HostFrame::~HostFrame() { TremoloWndDestroyWindow(frame_); }

std::vector<PostedCommand> HostFrame::TakeCommands() {
    std::vector<PostedCommand> commands;
    TremoloMessage message;
    // Loops until the queue is empty, so a second call straight after returns nothing.
    while (TremoloWndPeekMessage(&message, nullptr)) {
        if (message.window == frame_ && message.message == TREMOLO_WM_COMMAND)
            commands.push_back({message.wParam, message.lParam});
        else
            TremoloWndDispatchMessage(&message);
    }
    return commands;
}

// Nothing is shown without a display.
void HostFrame::Show(HWND) {}

namespace host_windows {

intptr_t Send(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return TremoloWndSendMessage(window, message, wParam, lParam);
}

HWND Item(HWND dialog, int id) { return TremoloWndGetDlgItem(dialog, id); }

std::u16string Text(HWND window) {
    char16_t text[256] = {};
    // The reported length sizes the string, which keeps the buffer's zero padding out of
    // comparisons.
    const auto length = TremoloWndSendMessage(window, TREMOLO_WM_GETTEXT, 256, reinterpret_cast<intptr_t>(text));
    return std::u16string(text, static_cast<size_t>(length));
}

bool IsEnabled(HWND window) { return TremoloWndIsWindowEnabled(window) != 0; }
bool IsWindow(HWND window) { return TremoloWndIsWindow(window) != 0; }
uint32_t Style(HWND window) { return TremoloWndGetStyle(window); }
void Destroy(HWND window) { TremoloWndDestroyWindow(window); }

// Under the address sanitizer this reads zero; its leak check serves there.
size_t HeapBytesInUse() { return mallinfo2().uordblks; }

}  // namespace host_windows
