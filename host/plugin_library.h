// The plug-in library, loaded at run time by path and used only through the
// names it exports, as any host would.
#pragma once

#include <string>

#include "plugin_loader/plugin_loader.h"

class PluginLibrary {
public:
    // Throws HostError when the library cannot be loaded or lacks an export.
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const PluginEntryPoints& entry() const { return entry_; }

private:
    void* handle_;
    PluginEntryPoints entry_{};
};

// libtremolo.so in the folder of the running program.
std::string DefaultPluginPath();
