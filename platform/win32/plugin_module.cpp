#include "platform/plugin_module.h"

#include <windows.h>

#include <vector>

namespace tremolo::platform {
namespace {

std::wstring WidePath(const std::string& path) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(units > 0 ? units : 1);
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), units);
    return wide.data();
}

}  // namespace

void* LoadPluginModule(const std::string& path, std::string& error) {
    // A bare name is found in the program's own folder first.
    HMODULE module = LoadLibraryW(WidePath(path).c_str());
    if (module == nullptr) error = "cannot load " + path;
    return reinterpret_cast<void*>(module);
}

void* FindPluginExport(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void FreePluginModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

}  // namespace tremolo::platform
