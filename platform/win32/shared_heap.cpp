#include "platform/shared_heap.h"

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tremolo::platform {

namespace {

// The C runtime that the host is built against.
constexpr wchar_t kHostRuntime[] = L"msvcr90.dll";
constexpr wchar_t kOverrideVariable[] = L"TREMOLO_SHARED_HEAP";

std::wstring RuntimeModuleName() {
    const DWORD needed = GetEnvironmentVariableW(kOverrideVariable, nullptr, 0);
    if (needed <= 1) return kHostRuntime;  // unset or empty
    std::wstring name(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(kOverrideVariable, name.data(), needed);
    name.resize(length < needed ? length : 0);
    return name.empty() ? kHostRuntime : name;
}

template <typename Function>
Function ExportOf(HMODULE module, const char* name) {
    // Through the generic function type, which converts to any other
    // without a warning about incompatible signatures.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Loaded modules only: a runtime that the process does not use has no
// blocks that we could be handed.
std::optional<SharedHeap> HeapOfLoadedRuntime(const wchar_t* moduleName) {
    const HMODULE module = GetModuleHandleW(moduleName);
    if (module == nullptr) return std::nullopt;
    const SharedHeap heap{ExportOf<void* (*)(std::size_t)>(module, "malloc"),
                          ExportOf<void (*)(void*)>(module, "free")};
    if (heap.allocate == nullptr || heap.release == nullptr) return std::nullopt;
    return heap;
}

}  // namespace

SharedHeap BindSharedHeap() {
    return HeapOfLoadedRuntime(RuntimeModuleName().c_str()).value_or(SharedHeap{std::malloc, std::free});
}

}  // namespace tremolo::platform
