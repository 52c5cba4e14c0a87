#include "platform/module_state.h"

namespace tremolo::platform {

// A shared object has no per-module resource state to switch; resources are
// found through the module's own data, so the guard only marks the boundary.
ModuleStateGuard::ModuleStateGuard() noexcept = default;
ModuleStateGuard::~ModuleStateGuard() = default;

}  // namespace tremolo::platform
