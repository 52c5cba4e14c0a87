#include "host/plugin_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <type_traits>

#include "host/host_error.h"

namespace {

template <auto Member>
void Store(PluginEntryPoints& entry, void* address) {
    using Fn = std::remove_reference_t<decltype(entry.*Member)>;
    entry.*Member = reinterpret_cast<Fn>(address);
}

struct EntryPointSlot {
    const char* name;
    void (*store)(PluginEntryPoints&, void*);
};

constexpr EntryPointSlot kEntryPoints[] = {
    {"PlugInInfo", &Store<&PluginEntryPoints::PlugInInfo>},
    {"Initialize", &Store<&PluginEntryPoints::Initialize>},
    {"SetStreamCallBack", &Store<&PluginEntryPoints::SetStreamCallBack>},
    {"OpenStream", &Store<&PluginEntryPoints::OpenStream>},
    {"ProcessStream", &Store<&PluginEntryPoints::ProcessStream>},
    {"CloseStream", &Store<&PluginEntryPoints::CloseStream>},
    {"Free", &Store<&PluginEntryPoints::Free>},
    {"SavePreset", &Store<&PluginEntryPoints::SavePreset>},
    {"InitializeXml", &Store<&PluginEntryPoints::InitializeXml>},
    {"SavePresetXml", &Store<&PluginEntryPoints::SavePresetXml>},
};

// dlopen searches the system's library folders for a bare file name; the
// user means a file, so a bare name is taken relative to the current folder.
std::string AsFilePath(const std::string& path) { return path.find('/') == std::string::npos ? "./" + path : path; }

void* Open(const std::string& path) {
    void* handle = dlopen(AsFilePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw HostError(std::string("cannot load the plug-in: ") + dlerror());
    return handle;
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : handle_(Open(path)) {
    for (const EntryPointSlot& slot : kEntryPoints) {
        void* address = dlsym(handle_, slot.name);
        if (address == nullptr) {
            dlclose(handle_);
            throw HostError("the plug-in " + path + " has no entry point " + slot.name);
        }
        slot.store(entry_, address);
    }
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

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
