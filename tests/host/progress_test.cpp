// The progress bar: on a terminal, for files long enough to wait on.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

constexpr int kRate = 8000;

struct ProgressCase : NamedCase {
    int seconds;
    bool onTerminal;
    bool showsBar;
    std::vector<std::string> options = {};
};

class HostProgress : public testing::TestWithParam<ProgressCase> {};

TEST_P(HostProgress, ShowsABarOnlyWhenWorthIt) {
    const ProgressCase& c = GetParam();
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", Noise(1, kRate, c.seconds * kRate, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<std::string> arguments{"process", folder / "in.wav", folder / "out.wav"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());

    const HostRun run = c.onTerminal ? RunHostOnTerminal(arguments) : RunHost(arguments);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    if (c.showsBar) {
        EXPECT_NE(run.err.find("100%"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("x real time, "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(" left"), std::string::npos) << run.err;
        // Whatever is printed next must not land on the bar's line.
        EXPECT_TRUE(run.err.ends_with('\n')) << run.err;
    } else {
        EXPECT_EQ(run.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostProgress,
                         testing::Values(ProgressCase{{"LongFileOnTerminal"}, 6, true, true},
                                         ProgressCase{{"ShortFileOnTerminal"}, 3, true, false},
                                         ProgressCase{{"LongFileIntoAPipe"}, 6, false, false},
                                         ProgressCase{{"LongFileOnTerminalQuiet"}, 6, true, false, {"--quiet"}},
                                         ProgressCase{{"LongFileOnTerminalQuietShort"}, 6, true, false, {"-q"}}),
                         CaseName());

// An interrupt ends the progress line, so that the shell's prompt starts on
// a line of its own, whether the output is a file or standard output.
TEST(HostProgressInterrupted, EndsTheLine) {
    for (const char* output : {"out.wav", "-"}) {
        SCOPED_TRACE(output);
        const ScratchFolder folder;
        WriteSound(folder / "in.wav", Noise(1, kRate, 600 * kRate, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        const std::string out = output == std::string("-") ? "-" : (folder / output).string();

        const HostRun run = RunHostOnTerminal({"process", folder / "in.wav", out, "--block", "16"}, SIGINT);

        EXPECT_EQ(run.signal, SIGINT) << run.err;
        EXPECT_NE(run.err.find("processing ["), std::string::npos) << run.err;
        EXPECT_TRUE(run.err.ends_with('\n')) << run.err;
    }
}

}  // namespace
