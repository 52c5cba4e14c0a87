// The host's side of the start-up tests: the built plug-in loaded and
// unloaded as a host does it, so that each load runs the start-up afresh.
#pragma once

#include <filesystem>
#include <optional>

#include "plugin/host_contract.h"

class LoadedPlugin {
public:
    explicit LoadedPlugin(const std::filesystem::path& library);
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    // PlugInInfo's result for a well-formed record: 1 when the export works.
    int Info() const {
        const auto info = Entry<PlugInInfoFn>("PlugInInfo");
        PlugInInfoData data{};
        data.Size = sizeof data;
        return info ? info(&data) : 0;
    }
    // An export by name, null if there is none.
    template <typename Function>
    Function Entry(const char* name) const {
        return reinterpret_cast<Function>(Symbol(name));
    }

private:
    void* Symbol(const char* name) const;

    void* handle_;
};

std::filesystem::path PluginLibraryIn(const std::filesystem::path& folder);

// Where the build has one: the language library whose start-up code leaves
// a trace file, "<library>.ran", beside itself (Windows only).
std::optional<std::filesystem::path> EffectfulLanguageLibraryIn(const std::filesystem::path& folder);
