#include <dlfcn.h>

#include "tests/app/startup_host.h"

LoadedPlugin::LoadedPlugin(const std::filesystem::path& library)
    : handle_(dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

LoadedPlugin::~LoadedPlugin() {
    if (handle_) dlclose(handle_);
}

void* LoadedPlugin::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }


std::filesystem::path PluginLibraryIn(const std::filesystem::path& folder) { return folder / "libtremolo.so"; }

std::optional<std::filesystem::path> EffectfulLanguageLibraryIn(const std::filesystem::path&) { return std::nullopt; }
