#include "platform/shared_heap.h"

#include <windows.h>
#include <tlhelp32.h>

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

// Snapshots fail now and then while another thread loads a library.
constexpr int kSnapshotAttempts = 8;

HANDLE SnapshotOfModules() {
    for (int attempt = 0; attempt < kSnapshotAttempts; ++attempt) {
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
        if (snapshot != INVALID_HANDLE_VALUE || GetLastError() != ERROR_BAD_LENGTH) return snapshot;
    }
    return INVALID_HANDLE_VALUE;
}

// The process's loaded module of that file name, by a walk of them all: a
// lookup by name goes through the active activation context (ours, when an
// entry point runs), and the host's runtime is a side-by-side assembly that
// such a lookup need not find.
HMODULE LoadedModuleNamed(const wchar_t* fileName) {
    const HANDLE snapshot = SnapshotOfModules();
    if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
    HMODULE found = nullptr;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && found == nullptr;
         more = Module32NextW(snapshot, &entry)) {
        if (CompareStringOrdinal(entry.szModule, -1, fileName, -1, TRUE) == CSTR_EQUAL) found = entry.hModule;
    }
    CloseHandle(snapshot);
    return found;
}

// Loaded modules only: a runtime that the process does not use has no
// blocks that we could be handed.
std::optional<SharedHeap> HeapOfLoadedRuntime(const wchar_t* moduleName) {
    const HMODULE module = LoadedModuleNamed(moduleName);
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
