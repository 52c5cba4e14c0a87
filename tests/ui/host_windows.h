// The windows a test host needs around a settings window: a top-level
// frame, the messages a user's actions produce, and the frame's queue. On
// Windows they are real windows; elsewhere the platform library's.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/abi_types.h"
#include "base/window_messages.h"

struct PostedCommand {
    uintptr_t wParam;
    intptr_t lParam;
};

class HostFrame {
public:
    explicit HostFrame(const std::u16string& title = u"Tremolo settings");
    ~HostFrame();
    HostFrame(const HostFrame&) = delete;
    HostFrame& operator=(const HostFrame&) = delete;

    HWND handle() const { return frame_; }
    // Pumps the queue: hands every message on, and returns the commands
    // posted to the frame since the last call.
    std::vector<PostedCommand> TakeCommands();
    // Makes the frame and a child visible, for a user to see.
    void Show(HWND child);

private:
    HWND frame_;
};

namespace host_windows {

intptr_t Send(HWND window, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
HWND Item(HWND dialog, int id);
std::u16string Text(HWND window);
bool IsEnabled(HWND window);
bool IsWindow(HWND window);
uint32_t Style(HWND window);
void Destroy(HWND window);

// A user's actions, with the messages they produce: a slider's thumb moved
// to `position`, then the actions the trackbar reports for it; a click on a
// box or button.
void MoveSlider(HWND dialog, int id, int position, std::initializer_list<unsigned> codes);
void Click(HWND dialog, int id);

// Bytes in use on the C runtime's heap, which the plug-in and this program
// share: what a window leaves behind shows here.
size_t HeapBytesInUse();

}  // namespace host_windows
