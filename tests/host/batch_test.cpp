// process IN... --output-dir DIR: every file as a run of its own would give
// it, a failure leaving the others to finish, one progress line.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/fake_plugin.h"
#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"

namespace {

namespace fs = std::filesystem;

// Runs the built host on several inputs at once and checks its exit status, its stderr and the
// files in the output folder. A test makes its inputs in a scratch folder of its own, joins the
// argument list from pieces, runs the host as a separate process and then looks at what is on
// disk. The two tests about signals load a plug-in that sends one to the host. Whatever must
// survive a run is written and recorded before the host starts.
constexpr int kRate = 8000;
constexpr int kRunFailed = 1;

// a.wav to e.wav, of different lengths and channels, and not-sound.wav;
// the folder out holds an earlier not-sound.flac.
std::vector<std::string> MakeBatch(const ScratchFolder& folder) {
    std::vector<std::string> inputs;
    int n = 0;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}) {
        // Channels alternate and lengths grow: a.wav has n = 1, so 1 + 1 % 2 = 2 channels and 1000
        // frames, and b.wav has n = 2, so one channel and 2000 frames. An output written under
        // another input's name then shows by its length.
        ++n;
        WriteSound(folder / name, Noise(1 + n % 2, kRate, 1000 * n, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        inputs.push_back(folder / name);
    }
    fs::create_directory(folder / "out");
    fs::create_directory(folder / "single");
    return inputs;
}

// Takes the first list by value, so calls nest and the caller's list stays as it was. The order of
// the pieces is the order on the command line.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(HostBatch, GivesEachFileWhatARunOfItsOwnGives) {
    const ScratchFolder folder;
    const std::vector<std::string> inputs = MakeBatch(folder);
    const std::vector<std::string> options{"--format", "flac", "--set", "LFrec=7 Hz"};

    // Five files for three jobs, so the jobs cannot simply take one file each.
    const HostRun batch =
        RunHost(Joined(Joined(Joined({"process"}, inputs), {"--output-dir", folder / "out", "--jobs", "3"}), options));

    ASSERT_EQ(batch.exitCode, 0) << batch.err;
    EXPECT_EQ(batch.err, "tremolo-host: 5 files processed into " + (folder / "out").string() + "\n");
    for (const std::string& input : inputs) {
        const std::string name = fs::path(input).stem().string() + ".flac";
        SCOPED_TRACE(name);
        const HostRun single = RunHost(Joined({"process", input, folder / "single" / name}, options));
        ASSERT_EQ(single.exitCode, 0) << single.err;
        // Bytes are compared, not samples, so headers and encoder settings must agree as well.
        EXPECT_EQ(FileBytes(folder / "out" / name), FileBytes(folder / "single" / name));
    }
}

TEST(HostBatch, AFailedFileLeavesTheOthersDoneAndFailsTheRun) {
    const ScratchFolder folder;
    std::vector<std::string> inputs = MakeBatch(folder);
    WriteText(folder / "not-sound.wav", "no sound\n");
    WriteText(folder / "out" / "not-sound.wav", "an earlier run");
    // Index 2 puts the bad file between b.wav and c.wav, so good files stand on both sides of it.
    inputs.insert(inputs.begin() + 2, folder / "not-sound.wav");

    const HostRun run = RunHost(Joined(Joined({"process"}, inputs), {"--output-dir", folder / "out", "-q"}));

    EXPECT_EQ(run.exitCode, kRunFailed);
    const std::vector<std::string> lines = Lines(run.err);
    // One line for the file that failed and one for the batch; -q silences neither.
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_TRUE(lines[0].starts_with("tremolo-host: " + (folder / "not-sound.wav").string() + ": ")) << lines[0];
    EXPECT_EQ(lines[1], "tremolo-host: 1 of 6 files failed; the other 5 are in " + (folder / "out").string());
    EXPECT_EQ(FileBytes(folder / "out" / "not-sound.wav"), "an earlier run");
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})
        EXPECT_EQ(ReadSound(folder / "out" / name).sound.frames(), ReadSound(folder / name).sound.frames()) << name;
}

TEST(HostBatch, ShowsOneProgressLineForTheWholeBatch) {
    const ScratchFolder folder;
    fs::create_directory(folder / "out");
    std::vector<std::string> arguments{"process"};
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        WriteSound(folder / name, Noise(1, kRate, 2 * kRate, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        arguments.push_back(folder / name);
    }

    const HostRun run = RunHostOnTerminal(Joined(arguments, {"--output-dir", folder / "out", "--jobs", "3"}));

    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each file alone is too short for a bar; together they are worth one.
    EXPECT_EQ(run.err.find("100%"), run.err.rfind("100%")) << run.err;
    // Needed beside the check above: without any "100%" both searches give npos and would compare
    // equal.
    EXPECT_NE(run.err.find("100%"), std::string::npos) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_NE(lines[1].find("3 files processed"), std::string::npos) << run.err;
}

// A signal that ends the batch leaves every earlier output and no temporary.
TEST(HostBatch, InterruptedKeepsTheEarlierOutputs) {
    const ScratchFolder folder;
    const std::vector<std::string> inputs = MakeBatch(folder);
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})
        WriteText(folder / "out" / name, "an earlier run");
    // Recorded once the earlier outputs exist, so a temporary left behind would show as an extra
    // entry.
    const std::set<std::string> before = folder.Entries();

    const HostRun run = RunHost(Joined(Joined({"process"}, inputs), {"--output-dir", folder / "out", "--plugin",
                                                                     FAKE_PLUGIN_SIGNALLING_PATH}));

    // The host must end by the signal itself, not exit with a status of its own, so that its
    // parent can tell.
    EXPECT_EQ(run.signal, SIGTERM);
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})
        EXPECT_EQ(FileBytes(folder / "out" / name), "an earlier run") << name;
    EXPECT_EQ(folder.Entries(), before);
}

// Under nohup a hangup leaves the batch to finish, as it leaves a run of one
// file.
TEST(HostBatch, AnIgnoredHangupLetsItFinish) {
    const ScratchFolder folder;
    const std::vector<std::string> inputs = MakeBatch(folder);
    const sighandler_t before = signal(SIGHUP, SIG_IGN);  // the host inherits it, as from nohup
    const HostRun run = RunProgram(
        TREMOLO_HOST_PATH,
        Joined(Joined({"process"}, inputs), {"--output-dir", folder / "out", "-q", "--plugin", FAKE_PLUGIN_SIGNALLING_PATH}),
        {"FAKE_PLUGIN_SIGNAL=" + std::to_string(SIGHUP)});
    // The disposition belongs to the whole test process; left ignored, it would pass to the hosts
    // that later tests start.
    signal(SIGHUP, before);

    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})
        EXPECT_TRUE(fs::exists(folder / "out" / name)) << name;
}

}  // namespace
