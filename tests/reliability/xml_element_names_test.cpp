// preset save into an XML file makes the elements its --node path names;
// a name XML cannot hold is refused, naming the file, rather than written
// into a file that no XML reader (this host's included) could read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/reliability/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kOldFile = "<presets/>\n";

struct NodeCase {
    const char* node;
    bool accepted;
};

const NodeCase kNodeCases[] = {
    {"presets/preset", true},
    {"presets/Zo\xC3\xAB_1.x-y", true},
    {"presets/ns:preset[@name=a <b>]", true},  // any attribute value can be escaped
    {"presets/a<b", false},
    {"presets/1st", false},
    {"presets/a b", false},
    {"presets/preset[@na me=x]", false},
    {"presets/preset[@1=x]", false},
    {"other", false},  // its root is <presets>, which cannot become <other>
};

TEST(XmlElementNames, OnlyNamesXmlCanHoldAreMade) {
    for (const NodeCase& c : kNodeCases) {
        SCOPED_TRACE(c.node);
        const ScratchFolder folder;
        const std::string file = (folder / "p.xml").string();
        WriteFileBytes(file, kOldFile);
        const ProgramRun save = RunProgram({TREMOLO_HOST_PATH, "preset", "save", "--xml", file, "--node", c.node});
        if (!c.accepted) {
            EXPECT_EQ(save.exitCode, 1);
            EXPECT_NE(save.err.find(file), std::string::npos) << save.err;
            EXPECT_EQ(ReadFileBytes(file), kOldFile);
            continue;
        }
        EXPECT_EQ(save.exitCode, 0) << save.err;
        const ProgramRun show = RunProgram({TREMOLO_HOST_PATH, "preset", "show", "--xml", file, "--node", c.node});
        EXPECT_EQ(show.exitCode, 0) << "the saved file does not read back: " << show.err;
    }
}

}  // namespace
