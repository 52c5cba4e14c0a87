#include "tests/support/plugin_library.h"

#include <cstdio>
#include <cstdlib>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "platform/plugin_module.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "plug-in library: %s\n", what.c_str());
    std::abort();
}

#if defined(_WIN32)
// Found in the program's own folder first, as a host finds its plug-ins.
std::string PluginPath() { return PluginFileName(); }
#else
std::string ProgramFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) Fail("cannot find the running program");
    std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

std::string PluginPath() { return ProgramFolder() + PluginFileName(); }
#endif

PluginEntryPoints Load() {
    std::string error;
    void* module = tremolo::platform::LoadPluginModule(PluginPath(), error);
    if (module == nullptr) Fail(error);
    const PluginEntryPoints entry = FindEntryPoints(module);
    const std::string_view missing = FirstMissing(entry, AllEntryPointNames());
    if (!missing.empty()) Fail("missing entry point " + std::string(missing));
    return entry;
}

}  // namespace

std::string PluginFileName() {
#if defined(_WIN32)
    return "Tremolo.dll";
#else
    return "libtremolo.so";
#endif
}

const PluginEntryPoints& Plugin() {
    static const PluginEntryPoints library = Load();
    return library;
}
