// The module's own platform state, made current for the length of each
// exported call.
#pragma once

namespace tremolo::platform {

// Created first and destroyed last in every exported function, so that
// resources, window classes and the activation context used during the call
// are this module's and not the host's. Restores the caller's state on every
// way out.
class ModuleStateGuard {
public:
    ModuleStateGuard() noexcept;
    ~ModuleStateGuard();
    ModuleStateGuard(const ModuleStateGuard&) = delete;
    ModuleStateGuard& operator=(const ModuleStateGuard&) = delete;

private:
    // The portable guard has no state to restore.
    [[maybe_unused]] unsigned long long activationCookie_ = 0;  // 0: nothing was activated
};

// The application's start-up, run once when the library is loaded (process
// attach on Windows, the library constructor elsewhere), before any export
// can be called. Defined by the application object.
void StartModuleApplication() noexcept;

}  // namespace tremolo::platform
