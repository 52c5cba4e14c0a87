// The built plug-in loaded by a host program that lies in a folder of its
// own, with its own appdatadefault.ini: each load must leave both data
// folders, whatever Language.ini says, and run no language library's code.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/app/app_test_support.h"
#include "tests/app/startup_host.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct LoadCase {
    std::string what;
    std::optional<std::u16string> languagePath;  // none: no Language.ini
    std::optional<fs::path> trace;               // a file the language's code would make
};

// One test, its cases in turn: they share the settings file beside this
// program. The case without a language comes last, so that it shows the
// start-up running again on a later load.
TEST(StartUp, EveryLoadLeavesBothDataFolders) {
    ScratchFolder scratch;
    const fs::path common = UseCommonDataFolder(scratch.path());
    const fs::path company = common / "Quorvel";
    const std::string productName = UniqueName("tremolo-startup-test-");
    const fs::path product = company / productName;
    const HostSettings settings(company, productName);
    const fs::path built = ProgramFolder().parent_path();

    std::vector<LoadCase> cases = {
        {"German library", BuiltLanguageLibrary(built, "Tremolo.de").u16string(), std::nullopt},
        {"missing library", scratch.File("missing.dll"), std::nullopt},
        {"empty value", u"", std::nullopt},
    };
    if (const auto effectful = EffectfulLanguageLibraryIn(built)) {
        const fs::path copy = scratch / "Effectful.dll";
        fs::copy_file(*effectful, copy);
        cases.push_back({"library with start-up code", copy.u16string(), scratch / "Effectful.dll.ran"});
    }
    cases.push_back({"no Language.ini", std::nullopt, std::nullopt});

    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.languagePath) {
            fs::create_directories(product);
            WriteLanguageIni(product / "Language.ini", *c.languagePath);
        } else {
            fs::remove_all(product);
            // Others' loads keep the company folder where it is shared.
            if (common == scratch.path()) fs::remove_all(company);
        }
        {
            const LoadedPlugin plugin(PluginLibraryIn(built));
            ASSERT_TRUE(plugin.Loaded());
            EXPECT_EQ(plugin.Info(), 1);
            EXPECT_TRUE(fs::is_directory(company));
            EXPECT_TRUE(fs::is_directory(product));
        }
        if (c.trace) {
            EXPECT_FALSE(fs::exists(*c.trace));
        }
    }
}

}  // namespace
