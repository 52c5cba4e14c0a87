// Failed runs: a non-zero status, one line on stderr naming the program, and
// nothing left behind or lost, whatever stage the run failed at.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunFailed = 1;
constexpr int kBadCommandLine = 2;

// In the arguments of a case, a leading '@' stands for the scratch folder.
std::vector<std::string> InFolder(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> resolved;
    for (const std::string& argument : arguments)
        resolved.push_back(argument.starts_with('@') ? folder / argument.substr(1) : argument);
    return resolved;
}

// in.wav (stereo), three.wav (three channels), cut.flac (its second half
// lost), notes.txt and the folder sub.
void MakeInputs(const ScratchFolder& folder) {
    WriteSound(folder / "in.wav", Noise(2, 44100, 1000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    WriteSound(folder / "three.wav", Noise(3, 44100, 1000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    WriteSound(folder / "cut.flac", Noise(2, 44100, 20000, 0.5f), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    fs::resize_file(folder / "cut.flac", fs::file_size(folder / "cut.flac") / 2);
    WriteText(folder / "notes.txt", "not a sound\n");
    fs::create_directory(folder / "sub");
}

testing::AssertionResult FailedWithOneLine(const HostRun& run, int status, const std::string& mentions) {
    const std::vector<std::string> lines = Lines(run.err);
    if (run.exitCode != status)
        return testing::AssertionFailure() << "exit " << run.exitCode << " (signal " << run.signal << "), expected "
                                           << status << "; stderr: " << run.err;
    if (lines.size() != 1 || !lines[0].starts_with("tremolo-host: "))
        return testing::AssertionFailure() << "stderr is not one tremolo-host line: " << run.err;
    if (lines[0].find(mentions) == std::string::npos)
        return testing::AssertionFailure() << "the message does not mention '" << mentions << "': " << lines[0];
    if (!run.out.empty()) return testing::AssertionFailure() << "stdout: " << run.out;
    return testing::AssertionSuccess();
}

struct FailureCase : NamedCase {
    std::vector<std::string> arguments;
    int status;
    std::string mentions;
    std::string output = "out.wav";
};

class HostFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(HostFailure, ReportsOneLineAndLeavesNoFile) {
    const FailureCase& c = GetParam();
    const ScratchFolder folder;
    MakeInputs(folder);
    const std::set<std::string> before = folder.Entries();

    const HostRun run = RunHost(InFolder(folder, c.arguments));

    EXPECT_TRUE(FailedWithOneLine(run, c.status, c.mentions));
    EXPECT_FALSE(fs::is_regular_file(folder / c.output));
    EXPECT_EQ(folder.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostFailure,
    testing::Values(
        FailureCase{{"ThreeChannelInput"}, {"process", "@three.wav", "@out.wav"}, kRunFailed, "3 channels"},
        FailureCase{{"MissingInput"}, {"process", "@absent.wav", "@out.wav"}, kRunFailed, "absent.wav"},
        // A message quoting the name must still take one line.
        FailureCase{
            {"MissingInputWithNewlineInName"}, {"process", "@new\nline.wav", "@out.wav"}, kRunFailed, "line.wav"},
        FailureCase{{"InputNotSound"}, {"process", "@notes.txt", "@out.wav"}, kRunFailed, "notes.txt"},
        FailureCase{{"InputCutShort"}, {"process", "@cut.flac", "@out.wav"}, kRunFailed, "cut.flac"},
        FailureCase{{"InputIsAFolder"}, {"process", "@sub", "@out.wav"}, kRunFailed, "sub"},
        FailureCase{{"OutputFolderMissing"},
                    {"process", "@in.wav", "@absent/out.wav"},
                    kRunFailed,
                    "absent/out.wav",
                    "absent/out.wav"},
        FailureCase{{"OutputIsAFolder"}, {"process", "@in.wav", "@sub"}, kRunFailed, "folder", "sub"},
        FailureCase{{"NoCommand"}, {}, kBadCommandLine, "no command"},
        FailureCase{{"UnknownCommand"}, {"mangle", "@in.wav", "@out.wav"}, kBadCommandLine, "mangle"},
        FailureCase{{"UnknownOption"}, {"process", "@in.wav", "@out.wav", "--bogus"}, kBadCommandLine, "--bogus"},
        FailureCase{{"MissingOperand"}, {"process", "@in.wav"}, kBadCommandLine, "IN OUT"},
        FailureCase{{"ExtraOperand"}, {"process", "@in.wav", "@out.wav", "@in.wav"}, kBadCommandLine, "IN OUT"},
        FailureCase{{"OptionOfAnotherCommand"}, {"info", "--block", "64"}, kBadCommandLine, "--block"},
        FailureCase{{"FlagGivenAValue"}, {"process", "@in.wav", "@out.wav", "--help=yes"}, kBadCommandLine, "--help"},
        FailureCase{{"BlockZero"}, {"process", "@in.wav", "@out.wav", "--block", "0"}, kBadCommandLine, "'0'"},
        FailureCase{{"BlockAboveLimit"},
                    {"process", "@in.wav", "@out.wav", "--block", "1048577"},
                    kBadCommandLine,
                    "'1048577'"},
        FailureCase{{"BlockNotANumber"}, {"process", "@in.wav", "@out.wav", "--block=4k"}, kBadCommandLine, "'4k'"},
        FailureCase{{"BlockNegative"}, {"process", "@in.wav", "@out.wav", "--block=-1"}, kBadCommandLine, "'-1'"},
        FailureCase{{"BlockWithoutValue"}, {"process", "@in.wav", "@out.wav", "--block"}, kBadCommandLine, "--block"},
        FailureCase{{"UnknownFormat"}, {"process", "@in.wav", "@out.wav", "--format", "mp3"}, kBadCommandLine, "mp3"},
        FailureCase{
            {"PluginMissing"}, {"process", "@in.wav", "@out.wav", "--plugin", "@absent.so"}, kRunFailed, "absent.so"},
        FailureCase{{"PluginNotALibrary"},
                    {"process", "@in.wav", "@out.wav", "--plugin", "@notes.txt"},
                    kRunFailed,
                    "notes.txt"},
        FailureCase{{"PluginLacksAnEntryPoint"},
                    {"process", "@in.wav", "@out.wav", "--plugin", FAKE_PLUGIN_INCOMPLETE_PATH},
                    kRunFailed,
                    "ProcessStream"},
        FailureCase{{"PluginRefusesTheStream"},
                    {"process", "@in.wav", "@out.wav", "--plugin", FAKE_PLUGIN_REFUSING_PATH},
                    kRunFailed,
                    "OpenStream"},
        FailureCase{{"PluginOverrunsTheBlock"},
                    {"process", "@in.wav", "@out.wav", "--plugin", FAKE_PLUGIN_OVERRUNNING_PATH},
                    kRunFailed,
                    "4097"}),
    CaseName());

// Input and output that are one file, however the output is spelled.
struct SameFileCase : NamedCase {
    std::string output;
    void (*makeAlias)(const ScratchFolder&);
};

void NoAlias(const ScratchFolder&) {}
void HardLink(const ScratchFolder& folder) { fs::create_hard_link(folder / "in.wav", folder / "alias.wav"); }
void SymbolicLink(const ScratchFolder& folder) { fs::create_symlink("in.wav", folder / "alias.wav"); }

class HostSameFile : public testing::TestWithParam<SameFileCase> {};

TEST_P(HostSameFile, RefusesAndKeepsTheInput) {
    const SameFileCase& c = GetParam();
    const ScratchFolder folder;
    MakeInputs(folder);
    c.makeAlias(folder);
    const std::string original = FileBytes(folder / "in.wav");
    const std::set<std::string> before = folder.Entries();

    const HostRun run = RunHost({"process", folder / "in.wav", folder / c.output});

    EXPECT_TRUE(FailedWithOneLine(run, kRunFailed, "input"));
    EXPECT_EQ(FileBytes(folder / "in.wav"), original);
    EXPECT_EQ(folder.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Spellings, HostSameFile,
                         testing::Values(SameFileCase{{"SamePath"}, "in.wav", NoAlias},
                                         SameFileCase{{"ThroughDotFolder"}, "./in.wav", NoAlias},
                                         SameFileCase{{"ThroughHardLink"}, "alias.wav", HardLink},
                                         SameFileCase{{"ThroughSymbolicLink"}, "alias.wav", SymbolicLink}),
                         CaseName());

// Failures before and after the output's temporary exists.
struct EarlierOutputCase : NamedCase {
    std::vector<std::string> options;
};

class HostEarlierOutput : public testing::TestWithParam<EarlierOutputCase> {};

TEST_P(HostEarlierOutput, SurvivesAFailedRun) {
    const ScratchFolder folder;
    MakeInputs(folder);
    WriteText(folder / "out.wav", "an earlier run");
    const std::set<std::string> before = folder.Entries();
    std::vector<std::string> arguments{"process", folder / "in.wav", folder / "out.wav"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());

    const HostRun run = RunHost(arguments);

    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(FileBytes(folder / "out.wav"), "an earlier run");
    EXPECT_EQ(folder.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Stages, HostEarlierOutput,
                         testing::Values(EarlierOutputCase{{"BadCommandLine"}, {"--block", "0"}},
                                         EarlierOutputCase{{"StreamRefused"}, {"--plugin", FAKE_PLUGIN_REFUSING_PATH}},
                                         EarlierOutputCase{{"FailedWhileProcessing"},
                                                           {"--plugin", FAKE_PLUGIN_OVERRUNNING_PATH}}),
                         CaseName());

TEST(HostInterrupted, RemovesItsTemporaryAndKeepsTheEarlierOutput) {
    const ScratchFolder folder;
    MakeInputs(folder);
    WriteText(folder / "out.wav", "an earlier run");
    const std::set<std::string> before = folder.Entries();

    const HostRun run =
        RunHost({"process", folder / "in.wav", folder / "out.wav", "--plugin", FAKE_PLUGIN_SIGNALLING_PATH});

    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_EQ(FileBytes(folder / "out.wav"), "an earlier run");
    EXPECT_EQ(folder.Entries(), before);
}

}  // namespace
