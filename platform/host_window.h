// A host's own top-level window, for a plug-in's editor to attach to, as a
// person would use it: the thread's messages dispatched for a while and a
// click on the editor. Windows' alone; hosts on Linux embed in X11 windows,
// which the tests drive from outside.
#pragma once

#include <cstdint>
#include <string>

namespace tremolo::platform {

struct WindowSize {
    int width = 0, height = 0;
};

class HostWindow {
public:
    // Throws std::runtime_error where the window cannot be made.
    HostWindow(WindowSize client, const std::u16string& title);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // The window's HWND, as the editor takes its parent.
    void* Handle() const { return window_; }

    // Dispatches the thread's messages, timers and paints included, for
    // `milliseconds`.
    void PumpMessages(int milliseconds);

    // The editor's: the window's first child, its client area.
    WindowSize ChildSize() const;
    // The left button pressed and released at a point of the child's client
    // area; false without a child.
    bool ClickChild(int x, int y);

private:
    void* window_ = nullptr;
};

}  // namespace tremolo::platform
