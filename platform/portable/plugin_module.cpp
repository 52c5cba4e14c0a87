/*
 * Loads libraries with dlopen, resolving every symbol at once so that an undefined function fails
 * the load, not a later call.
 */
#include "platform/plugin_module.h"

#include <dlfcn.h>

namespace tremolo::platform {

void* LoadPluginModule(const std::string& path, std::string& error) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) error = dlerror();
    return module;
}

void* FindPluginExport(void* module, const char* name) { return dlsym(module, name); }

void FreePluginModule(void* module) { dlclose(module); }

}  // namespace tremolo::platform
