// info, --help and --version.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/fake_plugin.h"
#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tremolo_version.h"
#include "tests/host/test_table.h"

namespace {

std::string InfoText(const std::string& name, const std::string& vendor, const std::string& version) {
    return "name:    " + name + "\nvendor:  " + vendor + "\nversion: " + version + "\n";
}

// Found beside the program, with no --plugin.
TEST(HostInfo, DescribesTheBuiltPlugIn) {
    const HostRun run = RunHost({"info"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, InfoText("Tremolo", "Quorvel Ltd (CY)", TREMOLO_PROJECT_VERSION));
    EXPECT_EQ(run.err, "");
}

TEST(HostInfo, PrintsUtf16NamesAsUtf8AndTheMinorVersion) {
    const HostRun run = RunHost({"info", "--plugin", FAKE_PLUGIN_REFUSING_PATH});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, InfoText(kFakeEffectNameUtf8, kFakeVendorNameUtf8, kFakeVersionText));
}

// A name without a folder means a file here, not a search of the system's
// library folders.
TEST(HostInfo, TakesABarePlugInNameAsAFileInTheWorkingFolder) {
    const ScratchFolder folder;
    std::filesystem::copy_file(FAKE_PLUGIN_REFUSING_PATH, folder / "fake.so");
    const HostRun run = RunHost({"info", "--plugin", "fake.so"}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, InfoText(kFakeEffectNameUtf8, kFakeVendorNameUtf8, kFakeVersionText));
}

class HostHelp : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(HostHelp, PrintsUsageOnStdout) {
    const HostRun run = RunHost(GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("usage: tremolo-host ")) << run.out;
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Spellings, HostHelp,
                         testing::Values(std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
                                         std::vector<std::string>{"process", "in.wav", "--help"}));

// The program's own version, the project's, whatever else the line holds;
// the plug-in's version word (info) stays major.minor.
class HostVersion : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(HostVersion, PrintsTheProjectVersionOnStdout) {
    const HostRun run = RunHost(GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "tremolo-host " TREMOLO_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Spellings, HostVersion,
                         testing::Values(std::vector<std::string>{"--version"},
                                         std::vector<std::string>{"process", "in.wav", "--version"},
                                         std::vector<std::string>{"--version", "--block", "0"}));

// What --help says of each parameter (its range and unit, from the
// parameter table) and of the output types, however its lines are wrapped.
struct HelpLineCase : NamedCase {
    const char* says;
};

class HostHelpText : public testing::TestWithParam<HelpLineCase> {};

std::string WithSingleBlanks(const std::string& text) {
    std::string single;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!single.empty() && single.back() != ' ')) single += blank ? ' ' : c;
    }
    return single;
}

TEST_P(HostHelpText, Says) {
    const HostRun run = RunHost({"--help"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(WithSingleBlanks(run.out).find(WithSingleBlanks(GetParam().says)), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HostHelpText,
    testing::Values(HelpLineCase{{"DryShare"}, "DryOut    0 to 1 (0 to 100 %)  Dry level"},
                    HelpLineCase{{"RightRate"}, "RFrec     0.1 to 100 Hz  Right rate"},
                    HelpLineCase{{"MuteDry"},
                                 "DisMain   0 or 1  Mute dry\n            On: the unprocessed share is muted"},
                    HelpLineCase{{"OutputTypes"}, "wav, w64, rf64, aiff, caf, au, flac, ogg, opus, mp3"},
                    HelpLineCase{{"EndOfOptions"}, "-- ends the options"}, HelpLineCase{{"Quiet"}, "--quiet"},
                    HelpLineCase{{"Plot"}, "--plot FILE.png"}, HelpLineCase{{"AcceptShort"}, "--accept-short"},
                    HelpLineCase{{"PipeLimit"}, "--pipe-limit MIB          the most of a pipe or FIFO as IN"},
                    HelpLineCase{{"StandardStreams"}, "- as IN reads standard input"}),
    CaseName());

}  // namespace
