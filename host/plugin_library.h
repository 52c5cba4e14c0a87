// The plug-in library, loaded at run time by path and used only through the
// names it exports, as any host would.
#pragma once

#include <string>

#include "plugin/host_contract.h"

// The exports this host calls.
struct PluginEntryPoints {
    PlugInInfoFn PlugInInfo;
    InitializeFn Initialize;
    SetStreamCallBackFn SetStreamCallBack;
    OpenStreamFn OpenStream;
    ProcessStreamFn ProcessStream;
    CloseStreamFn CloseStream;
    FreeFn Free;
    SavePresetFn SavePreset;
    InitializeXmlFn InitializeXml;
    SavePresetXmlFn SavePresetXml;
};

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
