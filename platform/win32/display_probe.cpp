#include "platform/display_probe.h"

namespace tremolo::platform {

// A Windows session always has its desktop to open windows on.
bool DisplayAvailable() noexcept { return true; }

}  // namespace tremolo::platform
