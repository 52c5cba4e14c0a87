#include <dlfcn.h>

#include "plugin/host_contract.h"
#include "tests/app/startup_host.h"

LoadedPlugin::LoadedPlugin(const std::filesystem::path& library)
    : handle_(dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

LoadedPlugin::~LoadedPlugin() {
    if (handle_) dlclose(handle_);
}

int LoadedPlugin::Info() const {
    const auto info = reinterpret_cast<PlugInInfoFn>(dlsym(handle_, "PlugInInfo"));
    PlugInInfoData data{};
    data.Size = sizeof data;
    return info ? info(&data) : 0;
}

std::filesystem::path PluginLibraryIn(const std::filesystem::path& folder) { return folder / "libtremolo.so"; }

std::optional<std::filesystem::path> EffectfulLanguageLibraryIn(const std::filesystem::path&) { return std::nullopt; }
