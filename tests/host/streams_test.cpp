// The host in pipelines: "-" for standard input and output, "--" before
// names that look like options, and what it prints on a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/expected_output.h"
#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

// A bash command line in the folder; the command HOST runs the built program
// (a function, so that the program's path may hold spaces). The pipeline
// fails when any of its commands does.
HostRun RunPipeline(const ScratchFolder& folder, const std::string& command) {
    return RunProgram("/bin/bash", {"-c", "set -o pipefail; cd '" + folder.path().string() + "' && HOST() { '" +
                                              TREMOLO_HOST_PATH + "' \"$@\"; } && " + command});
}

struct PipeCase : NamedCase {
    int inputFormat;
    int sampleRate;
    const char* pipeline;  // from in to out.TYPE, through a pipe on at least one side
    const char* type;
    int outputFormat;
};

class HostPipe : public testing::TestWithParam<PipeCase> {};

// Through the pipes the host writes what it writes for the files.
TEST_P(HostPipe, WritesWhatItWritesForFiles) {
    const PipeCase& c = GetParam();
    const ScratchFolder folder;
    WriteSound(folder / "in", Noise(2, c.sampleRate, 30000, 0.5f), c.inputFormat);

    const HostRun run = RunPipeline(folder, c.pipeline);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const SoundOnDisk piped = ReadSound(folder / ("out." + std::string(c.type)));
    EXPECT_EQ(piped.format, c.outputFormat);
    ASSERT_EQ(RunHost({"process", folder / "in", folder / "direct", "--format", c.type}).exitCode, 0);
    const SoundOnDisk direct = ReadSound(folder / "direct");
    EXPECT_EQ(piped.sound.frames(), 30000);
    EXPECT_TRUE(SameSamples(piped.sound.samples, direct.sound.samples));
}

constexpr int kFlac16 = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

INSTANTIATE_TEST_SUITE_P(
    Pipelines, HostPipe,
    testing::Values(
        PipeCase{{"FlacFromAPipe"}, kFlac16, 44100, "cat in | HOST process - out.flac", "flac", kFlac16},
        // Read through once, as a pipe is: FLAC's decoder seeks as it reads.
        PipeCase{{"FlacFromANamedFifo"},
                 kFlac16, 44100,
                 "mkfifo fifo && { cat in > fifo & writer=$!; HOST process fifo out.flac; status=$?; "
                 "kill $writer 2>/dev/null; exit $status; }",
                 "flac", kFlac16},
        PipeCase{{"WavFromAPipe"},
                 SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, "cat in | HOST process - out.wav", "wav",
                 SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        PipeCase{{"AuIntoAPipe"},
                 kFlac16, 44100, "HOST process in - --format au | cat > out.au", "au",
                 SF_FORMAT_AU | SF_FORMAT_PCM_16},
        PipeCase{{"BothWays"},
                 kFlac16, 44100, "cat in | HOST process - - --format AU | cat > out.au", "au",
                 SF_FORMAT_AU | SF_FORMAT_PCM_16},
        PipeCase{{"OggVorbisIntoAPipe"},
                 kFlac16, 44100, "HOST process in - --format ogg | cat > out.ogg", "ogg",
                 SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        PipeCase{{"WavIntoAPipe"},
                 SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, "HOST process in - --format wav | cat > out.wav", "wav",
                 SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        PipeCase{{"Wav16IntoAPipe"},
                 SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, "HOST process in - --format wav | cat > out.wav", "wav",
                 SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        // The host reads what it streams, from a pipe.
        PipeCase{{"WavFromOneHostToAnother"},
                 SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100,
                 "HOST process in - --format wav | HOST process --dry-run - out.wav", "wav",
                 SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        PipeCase{{"FlacIntoAPipe"},
                 kFlac16, 44100, "HOST process in - --format flac | cat > out.flac", "flac", kFlac16},
        PipeCase{{"OpusIntoAPipe"},
                 kFlac16, 48000, "HOST process in - --format opus | cat > out.opus", "opus",
                 SF_FORMAT_OGG | SF_FORMAT_OPUS}),
    CaseName());

struct PipeRefusalCase : NamedCase {
    const char* pipeline;
    const char* mentions;
};

class HostPipeRefusal : public testing::TestWithParam<PipeRefusalCase> {};

// Types that seek back to finish their header cannot go into a pipe; the
// message names the ones that can.
TEST_P(HostPipeRefusal, NamesATypeThatWorks) {
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", Noise(2, 44100, 3000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    const HostRun run = RunPipeline(folder, GetParam().pipeline);

    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(lines[0].starts_with("tremolo-host: ")) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().mentions), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Types, HostPipeRefusal,
                         testing::Values(PipeRefusalCase{{"W64"},
                                                         "HOST process in.wav - --format w64 | cat > /dev/null",
                                                         "cannot write w64 to a pipe"},
                                         PipeRefusalCase{{"AiffAskedFor"},
                                                         "HOST process in.wav - --format aiff | cat > /dev/null",
                                                         "--format wav, au, flac, ogg, opus, mp3"}),
                         CaseName());

// Into a file, standard output seeks like any file, so every type works.
TEST(HostStandardOutput, TakesAnyTypeWhenItIsAFile) {
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", Noise(2, 44100, 3000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    const HostRun run = RunPipeline(folder, "HOST process in.wav - > out.wav");

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadSound(folder / "out.wav").sound.frames(), 3000);
}

// Appended to, a file would keep what it held before the header, and the
// header's later rewrite would land at its end: refused before any work.
TEST(HostStandardOutput, RefusesAFileOpenedForAppending) {
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", Noise(2, 44100, 3000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    WriteText(folder / "out.wav", "kept");

    const HostRun run = RunPipeline(folder, "HOST process in.wav - >> out.wav");

    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("appending"), std::string::npos) << lines[0];
    EXPECT_EQ(FileBytes(folder / "out.wav"), "kept");
}

struct EndlessCase : NamedCase {
    const char* pipeline;  // an input that never ends into out.wav, with --pipe-limit 1
};

class HostEndlessInput : public testing::TestWithParam<EndlessCase> {};

// What is kept of a pipe stops at the limit, which the message names; the
// temporary goes with the run.
TEST_P(HostEndlessInput, StopsAtTheLimitOfWhatIsKept) {
    const ScratchFolder folder;
    std::filesystem::create_directory(folder / "tmp");

    const HostRun run = RunPipeline(folder, std::string("export TMPDIR=\"$PWD/tmp\"; ") + GetParam().pipeline);

    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("--pipe-limit"), std::string::npos) << lines[0];
    EXPECT_TRUE(std::filesystem::is_empty(folder / "tmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, HostEndlessInput,
    testing::Values(EndlessCase{{"StandardInput"}, "yes | HOST process - out.wav --pipe-limit 1"},
                    EndlessCase{{"NamedFifo"},
                                "mkfifo fifo && { yes > fifo & writer=$!; HOST process fifo out.wav --pipe-limit 1; "
                                "status=$?; kill $writer 2>/dev/null; exit $status; }"}),
    CaseName());

// After "--" every argument is an operand.
TEST(HostEndOfOptions, TakesNamesThatLookLikeOptions) {
    const ScratchFolder folder;
    WriteSound(folder / "-in.wav", Noise(1, 8000, 1000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    const HostRun run = RunHost({"process", "--block", "64", "--", "-in.wav", "-out.wav"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadSound(folder / "-out.wav").sound.frames(), 1000);
}

struct ReaderLeavingCase : NamedCase {
    const char* reader;  // reads standard output, and leaves before its end
};

class HostReaderLeaving : public testing::TestWithParam<ReaderLeavingCase> {};

// A reader that closes the pipe early leaves the picture drawn from the
// whole input, with a warning and exit status 0, where SIGPIPE ended the
// run (141) with no picture.
TEST_P(HostReaderLeaving, StillGetsThePictureDrawn) {
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", Noise(2, 44100, 200000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    const HostRun run = RunPipeline(folder, std::string("HOST process in.wav - --format au --plot env.png | ") +
                                                GetParam().reader + "; echo ${PIPESTATUS[0]}");

    EXPECT_EQ(run.out, "0\n") << run.err;
    EXPECT_NE(run.err.find("closed by its reader after "), std::string::npos) << run.err;
    EXPECT_EQ(FileBytes(folder / "env.png").substr(1, 3), "PNG");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostReaderLeaving,
                         testing::Values(ReaderLeavingCase{{"AfterTheHeader"}, "head -c 100 >/dev/null"},
                                         ReaderLeavingCase{{"BeforeAnyByte"}, "true"}),
                         CaseName());

}  // namespace
