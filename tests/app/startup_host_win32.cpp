#include <windows.h>

#include "tests/app/startup_host.h"

LoadedPlugin::LoadedPlugin(const std::filesystem::path& library) : handle_(LoadLibraryW(library.wstring().c_str())) {}

LoadedPlugin::~LoadedPlugin() {
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* LoadedPlugin::Symbol(const char* name) const {
    return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

std::filesystem::path PluginLibraryIn(const std::filesystem::path& folder) { return folder / "Tremolo.dll"; }

std::optional<std::filesystem::path> EffectfulLanguageLibraryIn(const std::filesystem::path& folder) {
    return folder / "EffectfulLanguage.dll";
}
