#include "platform/display_probe.h"

#include <X11/Xlib.h>

namespace tremolo::platform {

bool DisplayAvailable() noexcept {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}

}  // namespace tremolo::platform
