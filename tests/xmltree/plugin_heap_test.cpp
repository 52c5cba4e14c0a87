// The plug-in library itself in a host built against the VC9 runtime: the
// host loads msvcr90.dll through the runtime's side-by-side assembly, as its
// manifest has it, and hands the library a tree of its own heap. Every block
// that the library adds must be one that the host can release. Run under
// Wine's heap checks, which complain about any block released to the wrong
// heap.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/plugin_library.h"
#include "tests/support/temp_folder.h"
#include "tests/xmltree/host_tree.h"

namespace {

using namespace host_tree;

// A host's dependency on its runtime's assembly.
constexpr char kRuntimeManifest[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.VC90.CRT" version="9.0.21022.8"
                        processorArchitecture="x86" publicKeyToken="1fc8b3b9a1e18e3b"/>
    </dependentAssembly>
  </dependency>
</assembly>
)";

// The runtime, loaded in an activation context that names its assembly; the
// context is gone again before the library runs.
HMODULE LoadRuntimeThroughItsAssembly() {
    const ScratchFolder folder;
    const std::filesystem::path manifest = folder.path() / "host.manifest";
    std::ofstream(manifest) << kRuntimeManifest;
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.lpSource = manifest.c_str();
    const HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) return nullptr;
    ULONG_PTR cookie = 0;
    HMODULE runtime = nullptr;
    if (ActivateActCtx(context, &cookie)) {
        runtime = LoadLibraryW(L"msvcr90.dll");
        DeactivateActCtx(0, cookie);
    }
    ReleaseActCtx(context);
    return runtime;
}

TEST(PluginHeap, PresetChildrenAreBlocksOfTheHostsRuntime) {
    ASSERT_NE(LoadRuntimeThroughItsAssembly(), nullptr);
    const PluginEntryPoints& plugin = Plugin();  // loaded after the runtime, as by a host
    EffectSettings* record = nullptr;
    ASSERT_EQ(plugin.Initialize(nullptr, nullptr, nullptr, &record), 1);
    void* root = NewHostElement(u"Preset");
    EXPECT_EQ(plugin.SavePresetXml(static_cast<enXml*>(root), record), 1);
    const std::vector<void*> children = HostChildren(root);
    EXPECT_EQ(children.size(), 9u);
    for (void* child : children) {
        SCOPED_TRACE(SeenByHost(child).name);
        for (const void* block : BlocksOf(child)) EXPECT_TRUE(IsHostBlock(block)) << block;
    }
    EffectSettings* reloaded = nullptr;
    ASSERT_EQ(plugin.InitializeXml(static_cast<enXml*>(root), &reloaded), 1);
    plugin.Free(reloaded);
    plugin.Free(record);
    DestroyAsHost(root);
    EXPECT_EQ(g_worstStackDrift, 0);
    EXPECT_TRUE(g_liveBlocks.empty());
}

}  // namespace
