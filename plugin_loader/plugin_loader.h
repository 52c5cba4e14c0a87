// The plug-in's entry points, found by name in a loaded plug-in library:
// the one loader of the reference host and the tests.
#pragma once

#include <span>
#include <string_view>

#include "plugin/host_contract.h"

struct PluginEntryPoints {
    PlugInInfoFn PlugInInfo;
    CopySettingsFn CopySettings;
    FreeFn Free;
    SetStreamCallBackFn SetStreamCallBack;
    OpenStreamFn OpenStream;
    ProcessStreamFn ProcessStream;
    CloseStreamFn CloseStream;
    InitializeFn Initialize;
    LoadPresetFn LoadPreset;
    SavePresetFn SavePreset;
    InitializeXmlFn InitializeXml;
    SavePresetXmlFn SavePresetXml;
    CreateSettingsWindowFn CreateSettingsWindow;
};

// Every entry point that the loaded library exports; one it lacks is null.
PluginEntryPoints FindEntryPoints(void* module);

// The names of all thirteen.
std::span<const std::string_view> AllEntryPointNames();

// The first of `names` that `entry` lacks; empty when it has them all.
std::string_view FirstMissing(const PluginEntryPoints& entry, std::span<const std::string_view> names);
