#include "host/plugin_library.h"

#include <array>
#include <filesystem>

#include "host/host_error.h"
#include "platform/plugin_module.h"

namespace {

// The exports this host calls.
constexpr std::array<std::string_view, 10> kHostEntryPoints = {
    "PlugInInfo", "Initialize", "SetStreamCallBack", "OpenStream", "ProcessStream",
    "CloseStream", "Free", "SavePreset", "InitializeXml", "SavePresetXml",
};

// dlopen searches the system's library folders for a bare file name; the
// user means a file, so a bare name is taken relative to the current folder.
std::string AsFilePath(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

void* Open(const std::string& path) {
    std::string error;
    void* handle = tremolo::platform::LoadPluginModule(AsFilePath(path), error);
    if (handle == nullptr) throw HostError("cannot load the plug-in: " + error);
    return handle;
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : handle_(Open(path)), entry_(FindEntryPoints(handle_)) {
    const std::string_view missing = FirstMissing(entry_, kHostEntryPoints);
    if (missing.empty()) return;
    tremolo::platform::FreePluginModule(handle_);
    throw HostError("the plug-in " + path + " has no entry point " + std::string(missing));
}

PluginLibrary::~PluginLibrary() { tremolo::platform::FreePluginModule(handle_); }

// In the build tree the library lies beside the program; installed, it lies
// in the library folder, found from the program's by the path the build
// gives (TREMOLO_INSTALLED_PLUGIN), so the installed tree can move as a whole.
std::string DefaultPluginPath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw HostError("cannot find the running program: " + error.message());
    const std::filesystem::path beside = program.parent_path() / "libtremolo.so";
    if (std::filesystem::exists(beside, error)) return beside.string();
    return (program.parent_path() / TREMOLO_INSTALLED_PLUGIN).lexically_normal().string();
}
