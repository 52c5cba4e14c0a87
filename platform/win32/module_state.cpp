#include "platform/module_state.h"

#include <unwind.h>
#include <windows.h>

// The unwinder's registry of frame tables, as this module's static copy of
// the compiler's runtime has it (libgcc's unwind-dw2-fde.h).
struct dwarf_eh_bases {
    void* tbase;
    void* dbase;
    void* func;
};
extern "C" const void* _Unwind_Find_FDE(void* pc, dwarf_eh_bases* bases);
extern "C" void __register_frame_info(const void* begin, void* object);
extern "C" void* __deregister_frame_info(const void* begin);
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

HMODULE g_module = nullptr;
HANDLE g_activationContext = INVALID_HANDLE_VALUE;

// Where a host has the compiler's shared runtime loaded, the start-up code
// registers this module's frame tables with that runtime only, and this
// module's linked-in copy of the unwinder finds none of its frames: every
// exception thrown and caught inside the module would end the process. So
// the tables are registered with the own copy as well, and that copy is set
// up at once rather than at its first exception: a host's exception that the
// shared runtime unwinds into this module's handlers runs through the own
// copy's helpers, which need that set-up.
constexpr wchar_t kSharedCompilerRuntime[] = L"libgcc_s_dw2-1.dll";
alignas(void*) unsigned char g_ownTableRecord[32 * sizeof(void*)];  // the registry's record, larger than it needs
const void* g_ownTables = nullptr;

void* AddressInThisModule() { return reinterpret_cast<void*>(&AddressInThisModule); }

const unsigned char* SectionHolding(const void* address) {
    const auto* image = reinterpret_cast<const unsigned char*>(&__ImageBase);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + __ImageBase.e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i, ++section) {
        const unsigned char* begin = image + section->VirtualAddress;
        if (address >= begin && address < begin + section->Misc.VirtualSize) return begin;
    }
    return nullptr;
}

_Unwind_Reason_Code StopAtOnce(_Unwind_Context*, void*) { return _URC_END_OF_STACK; }

void RegisterOwnFrameTables() {
    dwarf_eh_bases bases{};
    void* const pc = static_cast<char*>(AddressInThisModule()) + 1;
    if (_Unwind_Find_FDE(pc, &bases) != nullptr) return;  // registered with the own copy already
    const HMODULE shared = GetModuleHandleW(kSharedCompilerRuntime);
    const auto sharedFind = shared ? reinterpret_cast<decltype(&_Unwind_Find_FDE)>(
                                         reinterpret_cast<void (*)()>(GetProcAddress(shared, "_Unwind_Find_FDE")))
                                   : nullptr;
    const void* entry = sharedFind ? sharedFind(pc, &bases) : nullptr;
    const unsigned char* tables = entry ? SectionHolding(entry) : nullptr;
    if (tables == nullptr) return;
    __register_frame_info(tables, g_ownTableRecord);
    g_ownTables = tables;
    _Unwind_Backtrace(&StopAtOnce, nullptr);  // the own copy sets up its register table on first use
}

void ReleaseOwnFrameTables() {
    if (g_ownTables != nullptr) __deregister_frame_info(g_ownTables);
    g_ownTables = nullptr;
}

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
        RegisterOwnFrameTables();
        DisableThreadLibraryCalls(instance);
        CreateModuleActivationContext();
        tremolo::platform::StartModuleApplication();
    } else if (reason == DLL_PROCESS_DETACH) {
        if (g_activationContext != INVALID_HANDLE_VALUE) ReleaseActCtx(g_activationContext);
        g_activationContext = INVALID_HANDLE_VALUE;
        ReleaseOwnFrameTables();
    }
    return TRUE;
}
