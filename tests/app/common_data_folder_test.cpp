// Which folder the portable build takes as the machine's common data folder,
// by the settings and by where the plug-in lies.
#include <gtest/gtest.h>

#include <string>

#include "platform/portable/common_data_folder.h"

namespace {

using tremolo::platform::CommonDataFolderFor;
using tremolo::platform::CommonDataSettings;

struct FolderCase {
    const char* name;
    CommonDataSettings settings;
    std::string expected;
};

const std::string kPackagedLibraries = TREMOLO_PACKAGED_LIBDIR;
const char kBuildTree[] = "/home/me/tremolo/build/native/bin";

TEST(CommonDataFolder, FollowsTheSettingThenThePackageThenTheXdgList) {
    const FolderCase cases[] = {
        {"set", {"/srv/tremolo", "/opt/share", kBuildTree}, "/srv/tremolo"},
        {"set, packaged", {"/srv/tremolo", nullptr, kPackagedLibraries}, "/srv/tremolo"},
        {"relative setting ignored", {"data", nullptr, kPackagedLibraries}, TREMOLO_PACKAGED_DATA},
        {"packaged", {nullptr, nullptr, kPackagedLibraries}, TREMOLO_PACKAGED_DATA},
        // A desktop's list names folders of other programs' data.
        {"packaged, with a list", {nullptr, "/usr/share/gnome:/usr/share", kPackagedLibraries}, TREMOLO_PACKAGED_DATA},
        {"below the packaged folder", {nullptr, nullptr, kPackagedLibraries + "/tremolo"}, "/usr/local/share"},
        {"build tree", {nullptr, nullptr, kBuildTree}, "/usr/local/share"},
        {"build tree, with a list", {nullptr, "share:/opt/share:/usr/share", kBuildTree}, "/opt/share"},
        {"other prefix", {nullptr, "", "/usr/local/lib/x86_64-linux-gnu"}, "/usr/local/share"},
        {"unknown module", {nullptr, nullptr, ""}, "/usr/local/share"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommonDataFolderFor(c.settings), c.expected);
    }
}

}  // namespace
