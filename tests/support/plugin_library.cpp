#include "tests/support/plugin_library.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "plug-in library: %s\n", what.c_str());
    std::abort();
}

#if defined(_WIN32)
using Handle = HMODULE;

Handle Open() {
    // Found in the program's own folder first, as a host finds its plug-ins.
    Handle module = LoadLibraryW(L"Tremolo.dll");
    if (module == nullptr) Fail("cannot load Tremolo.dll");
    return module;
}

void* Symbol(Handle module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}
#else
using Handle = void*;

std::string ProgramFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) Fail("cannot find the running program");
    std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

Handle Open() {
    const std::string path = ProgramFolder() + PluginFileName();
    Handle handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) Fail(dlerror());
    return handle;
}

void* Symbol(Handle handle, const char* name) { return dlsym(handle, name); }
#endif

template <typename Fn>
void Resolve(Handle handle, const char* name, Fn& out) {
    void* address = Symbol(handle, name);
    if (address == nullptr) Fail(std::string("missing entry point ") + name);
    out = reinterpret_cast<Fn>(address);
}

PluginLibrary Load() {
    Handle handle = Open();
    PluginLibrary p{};
    Resolve(handle, "PlugInInfo", p.PlugInInfo);
    Resolve(handle, "CopySettings", p.CopySettings);
    Resolve(handle, "Free", p.Free);
    Resolve(handle, "SetStreamCallBack", p.SetStreamCallBack);
    Resolve(handle, "OpenStream", p.OpenStream);
    Resolve(handle, "ProcessStream", p.ProcessStream);
    Resolve(handle, "CloseStream", p.CloseStream);
    Resolve(handle, "Initialize", p.Initialize);
    Resolve(handle, "LoadPreset", p.LoadPreset);
    Resolve(handle, "SavePreset", p.SavePreset);
    Resolve(handle, "InitializeXml", p.InitializeXml);
    Resolve(handle, "SavePresetXml", p.SavePresetXml);
    Resolve(handle, "CreateSettingsWindow", p.CreateSettingsWindow);
    return p;
}

}  // namespace

std::string PluginFileName() {
#if defined(_WIN32)
    return "Tremolo.dll";
#else
    return "libtremolo.so";
#endif
}

const PluginLibrary& Plugin() {
    static const PluginLibrary library = Load();
    return library;
}
