// The loader's names against the members it fills: each member holds the
// export of the contract's name for it, whatever the order of its table.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "platform/plugin_module.h"
#include "plugin_loader/plugin_loader.h"

namespace {

#if defined(_WIN32)
const std::string kPluginPath = "Tremolo.dll";
const std::string kOtherLibrary = "kernel32.dll";
#else
const std::string kPluginPath = TREMOLO_PLUGIN_PATH;
const std::string kOtherLibrary = "libc.so.6";
#endif

// A library loaded for the length of a test.
class Module {
public:
    // A failed load leaves a null handle and its reason in error(), so tests check the handle
    // before they use it.
    explicit Module(const std::string& path) : handle_(tremolo::platform::LoadPluginModule(path, error_)) {}
    ~Module() {
        if (handle_ != nullptr) tremolo::platform::FreePluginModule(handle_);
    }
    // A copy would free the same handle a second time.
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    void* handle() const { return handle_; }
    const std::string& error() const { return error_; }

private:
    // Has to stay declared before handle_: members are initialised in this order, and loading
    // writes into error_ while handle_ is being initialised.
    std::string error_;
    void* handle_;
};

// The member is a template argument, so each instance is a plain function of one common type,
// although the entry points differ in signature. That lets kContract keep them all in one column.
template <auto Member>
void* Address(const PluginEntryPoints& entry) {
    return reinterpret_cast<void*>(entry.*Member);
}

struct ContractName {
    std::string_view name;
    void* (*member)(const PluginEntryPoints&);
};

// Each name of the host contract with the member a host calls it through.
const ContractName kContract[] = {
    {"PlugInInfo", &Address<&PluginEntryPoints::PlugInInfo>},
    {"CopySettings", &Address<&PluginEntryPoints::CopySettings>},
    {"Free", &Address<&PluginEntryPoints::Free>},
    {"SetStreamCallBack", &Address<&PluginEntryPoints::SetStreamCallBack>},
    {"OpenStream", &Address<&PluginEntryPoints::OpenStream>},
    {"ProcessStream", &Address<&PluginEntryPoints::ProcessStream>},
    {"CloseStream", &Address<&PluginEntryPoints::CloseStream>},
    {"Initialize", &Address<&PluginEntryPoints::Initialize>},
    {"LoadPreset", &Address<&PluginEntryPoints::LoadPreset>},
    {"SavePreset", &Address<&PluginEntryPoints::SavePreset>},
    {"InitializeXml", &Address<&PluginEntryPoints::InitializeXml>},
    {"SavePresetXml", &Address<&PluginEntryPoints::SavePresetXml>},
    {"CreateSettingsWindow", &Address<&PluginEntryPoints::CreateSettingsWindow>},
};

TEST(PluginLoader, EachMemberHoldsTheExportOfItsName) {
    const Module plugin(kPluginPath);
    ASSERT_NE(plugin.handle(), nullptr) << plugin.error();
    const PluginEntryPoints entry = FindEntryPoints(plugin.handle());
    for (const ContractName& contract : kContract) {
        SCOPED_TRACE(std::string(contract.name));
        // The export is looked up directly, past FindEntryPoints, so the two results are found
        // independently.
        void* exported = tremolo::platform::FindPluginExport(plugin.handle(), std::string(contract.name).c_str());
        // Without this check, a name missing from the library would pass as null equal to null.
        ASSERT_NE(exported, nullptr);
        EXPECT_EQ(contract.member(entry), exported);
    }
    // An empty result means that none of the names asked for is missing.
    EXPECT_EQ(FirstMissing(entry, AllEntryPointNames()), "");
}

TEST(PluginLoader, ALibraryOfOtherExportsLacksEveryOne) {
    const Module other(kOtherLibrary);
    ASSERT_NE(other.handle(), nullptr) << other.error();
    const PluginEntryPoints entry = FindEntryPoints(other.handle());
    for (const ContractName& contract : kContract) {
        SCOPED_TRACE(std::string(contract.name));
        EXPECT_EQ(contract.member(entry), nullptr);
    }
    // With every member null, the first name asked for is the one reported.
    EXPECT_EQ(FirstMissing(entry, AllEntryPointNames()), AllEntryPointNames().front());
}

TEST(PluginLoader, FirstMissingFollowsTheOrderAsked) {
    const Module plugin(kPluginPath);
    ASSERT_NE(plugin.handle(), nullptr) << plugin.error();
    PluginEntryPoints entry = FindEntryPoints(plugin.handle());
    // This clears members of the local copy; the loaded library is unaffected.
    entry.Free = nullptr;
    entry.OpenStream = nullptr;
    const std::string_view asked[] = {"PlugInInfo", "OpenStream", "Free"};
    // Both cleared members are in the list. Free stands before OpenStream in kContract, so this
    // answer shows that the caller's order decides.
    EXPECT_EQ(FirstMissing(entry, asked), "OpenStream");
    // Free and OpenStream are still null, but members that were not asked for do not count.
    EXPECT_EQ(FirstMissing(entry, std::span(asked).first(1)), "");
    const std::string_view unknown[] = {"PlugInInfo", "NoSuchEntryPoint"};
    // A name that matches no member is reported as missing, not passed over.
    EXPECT_EQ(FirstMissing(entry, unknown), "NoSuchEntryPoint");
}

}  // namespace
