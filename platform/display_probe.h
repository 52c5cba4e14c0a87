// Whether a window could open on the display the environment names: a
// window toolkit that finds none would not survive its first call, and a
// host asking for a window then gets a refusal instead.
#pragma once

namespace tremolo::platform {

bool DisplayAvailable() noexcept;

}  // namespace tremolo::platform
