#include "platform/module_state.h"

#include <windows.h>

namespace {

HMODULE g_module = nullptr;
HANDLE g_activationContext = INVALID_HANDLE_VALUE;

// The module's manifest (resource 2) names the controls library version its
// windows are made with; without one there is no context to enter.
void CreateModuleActivationContext() {
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.hModule = g_module;
    context.lpResourceName = MAKEINTRESOURCEW(2);
    g_activationContext = CreateActCtxW(&context);
}

}  // namespace

namespace tremolo::platform {

ModuleStateGuard::ModuleStateGuard() noexcept {
    ULONG_PTR cookie = 0;
    if (g_activationContext != INVALID_HANDLE_VALUE && ActivateActCtx(g_activationContext, &cookie))
        activationCookie_ = cookie;
}

ModuleStateGuard::~ModuleStateGuard() {
    if (activationCookie_ != 0) DeactivateActCtx(0, static_cast<ULONG_PTR>(activationCookie_));
}

}  // namespace tremolo::platform

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
        CreateModuleActivationContext();
        tremolo::platform::StartModuleApplication();
    } else if (reason == DLL_PROCESS_DETACH && g_activationContext != INVALID_HANDLE_VALUE) {
        ReleaseActCtx(g_activationContext);
        g_activationContext = INVALID_HANDLE_VALUE;
    }
    return TRUE;
}
