// The host among what file systems hold besides the files it is given: names
// that look like another file's resource fork, and a disk with no room.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

namespace fs = std::filesystem;

struct ForkCase : NamedCase {
    const char* entry;  // made in the folder where the host runs, or beside the input
    bool folder;       // a folder of that name rather than an empty file
};

class HostResourceForkNames : public testing::TestWithParam<ForkCase> {};

// An MP3 stream has no header that names its type, so libsndfile looks for a
// resource fork before it tries MPEG; what it finds there is not the input's.
TEST_P(HostResourceForkNames, LeaveAnMp3Readable) {
    const ScratchFolder folder;
    fs::create_directory(folder / "music");
    // Quiet enough that no output clips, which would add its own warning.
    WriteSound(folder / "music/in.mp3", Noise(2, 44100, 20000, 0.3f), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    if (GetParam().folder)
        fs::create_directory(folder / GetParam().entry);
    else
        WriteText(folder / GetParam().entry, "");

    const HostRun run = RunHost({"process", "music/in.mp3", "out.wav"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_GT(ReadSound(folder / "out.wav").sound.frames(), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, HostResourceForkNames,
                         testing::Values(ForkCase{{"EmptyDotUnderscoreHere"}, "._", false},
                                         ForkCase{{"AppleDoubleFolderHere"}, ".AppleDouble", true},
                                         ForkCase{{"EmptyDotUnderscoreBesideTheInput"}, "music/._in.mp3", false}),
                         CaseName());

// A command line in a mount namespace of its own, as root of a user namespace,
// with a 64 KiB tmpfs on the folder's "disk"; false where the system allows
// neither. libsndfile's Ogg Vorbis writer leaves its encoder unfreed when its
// headers cannot be written, which the leak checker of a sanitized build is
// told to pass over.
bool RunWithSmallDisk(const ScratchFolder& folder, const std::string& command, HostRun& run) {
    const std::string script = "cd '" + folder.path().string() +
                               "' && mount -t tmpfs -o size=64k tmpfs disk && HOST='" + TREMOLO_HOST_PATH + "' && " +
                               command;
    if (RunProgram("/usr/bin/unshare", {"--map-root-user", "--mount", "/bin/true"}).exitCode != 0) return false;
    WriteText(folder / "leaks", "leak:libvorbis.so\nleak:libogg.so\n");
    run = RunProgram("/usr/bin/unshare", {"--map-root-user", "--mount", "/bin/sh", "-c", script},
                     {"LSAN_OPTIONS=print_suppressions=0:suppressions=" + (folder / "leaks").string()});
    return true;
}

struct FullDiskCase : NamedCase {
    const char* type;
    bool fullBeforehand;  // else it fills during the run
};

class HostFullDisk : public testing::TestWithParam<FullDiskCase> {};

// Whatever the encoder makes of the failed write, the run fails saying why,
// on standard error alone, and nothing is left on the disk.
TEST_P(HostFullDisk, SaysTheDiskIsFull) {
    const ScratchFolder folder;
    fs::create_directory(folder / "disk");
    // 800 KB of audio, well beyond the disk's room in every type.
    WriteSound(folder / "in.wav", Noise(2, 44100, 200000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string fill =
        GetParam().fullBeforehand ? "{ head -c 1000000 /dev/zero > disk/fill; true; } 2>/dev/null && " : "";
    const std::string command = fill + "\"$HOST\" process -q in.wav disk/out." + GetParam().type +
                                "; status=$?; ls -A disk > listing; exit $status";

    HostRun run;
    if (!RunWithSmallDisk(folder, command, run)) GTEST_SKIP() << "no private mount namespace here";

    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("disk is full"), std::string::npos) << lines[0];
    EXPECT_EQ(run.out, "");  // libsndfile prints a line there when asked for a reason it does not have
    EXPECT_EQ(FileBytes(folder / "listing"), GetParam().fullBeforehand ? "fill\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Types, HostFullDisk,
                         testing::Values(FullDiskCase{{"FlacOnAFullDisk"}, "flac", true},
                                         FullDiskCase{{"FlacFillingTheDisk"}, "flac", false},
                                         FullDiskCase{{"WavOnAFullDisk"}, "wav", true},
                                         FullDiskCase{{"WavFillingTheDisk"}, "wav", false},
                                         FullDiskCase{{"Mp3OnAFullDisk"}, "mp3", true},
                                         FullDiskCase{{"Mp3FillingTheDisk"}, "mp3", false},
                                         FullDiskCase{{"OggOnAFullDisk"}, "ogg", true},
                                         FullDiskCase{{"OggFillingTheDisk"}, "ogg", false}),
                         CaseName());

// A pipe is kept in the temporary folder, which may be the full disk.
TEST(HostFullTemporaryFolder, SaysTheDiskIsFullAndWhatChoosesTheFolder) {
    const ScratchFolder folder;
    fs::create_directory(folder / "disk");
    WriteSound(folder / "in.wav", Noise(2, 44100, 200000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    HostRun run;
    if (!RunWithSmallDisk(folder, "cat in.wav | TMPDIR=\"$PWD/disk\" \"$HOST\" process -q - out.wav; status=$?; "
                                  "ls -A disk > listing; exit $status",
                          run))
        GTEST_SKIP() << "no private mount namespace here";

    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("disk is full"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("TMPDIR"), std::string::npos) << lines[0];
    EXPECT_EQ(FileBytes(folder / "listing"), "");
    EXPECT_FALSE(fs::exists(folder / "out.wav"));
}

}  // namespace
