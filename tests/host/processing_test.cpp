// The processed file, sample for sample, against the effect's formula.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <optional>
#include <string>

#include "tests/host/expected_output.h"
#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

// Several full requests and a short last one at every block size below.
constexpr sf_count_t kFrames = 23456;
// The host reads ahead in slots of whole blocks, 65536 frames or more.
constexpr sf_count_t kSlotFrames = 65536;

struct BlockCase : NamedCase {
    int channels;
    int sampleRate;
    std::optional<uint32_t> block;  // empty: --block not given
    sf_count_t frames = kFrames;
};

class HostProcessing : public testing::TestWithParam<BlockCase> {};

// Float WAV in and out, so the comparison is exact.
TEST_P(HostProcessing, WritesTheFormulaSampleForSample) {
    const BlockCase& c = GetParam();
    const ScratchFolder folder;
    const Sound input = Noise(c.channels, c.sampleRate, c.frames, 0.9f);
    WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<std::string> arguments{"process", folder / "in.wav", folder / "out.wav"};
    if (c.block) arguments.insert(arguments.end(), {"--block", std::to_string(*c.block)});

    const HostRun run = RunHost(arguments);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const SoundOnDisk output = ReadSound(folder / "out.wav");
    EXPECT_EQ(output.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(output.sound.channels, c.channels);
    EXPECT_EQ(output.sound.sampleRate, c.sampleRate);
    EXPECT_TRUE(SameSamples(output.sound.samples, ExpectedTremolo(input, c.block.value_or(kDefaultBlock))));
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"in.wav", "out.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Blocks, HostProcessing,
                         testing::Values(BlockCase{{"StereoDefaultBlock"}, 2, 44100, std::nullopt},
                                         BlockCase{{"Stereo4096"}, 2, 44100, 4096},
                                         BlockCase{{"Stereo10000"}, 2, 48000, 10000},
                                         BlockCase{{"Stereo1000"}, 2, 44100, 1000}, BlockCase{{"Stereo1"}, 2, 44100, 1},
                                         BlockCase{{"Mono4096"}, 1, 22050, 4096},
                                         BlockCase{{"Mono10000"}, 1, 44100, 10000},
                                         BlockCase{{"Mono1000"}, 1, 8000, 1000}, BlockCase{{"Mono1"}, 1, 96000, 1},
                                         BlockCase{{"MonoLargestBlock"}, 1, 44100, 1048576},
                                         // Across several slots, and ending where one does.
                                         BlockCase{{"StereoSlots"}, 2, 48000, std::nullopt, 3 * kSlotFrames + 77},
                                         BlockCase{{"MonoEndingWithASlot"}, 1, 44100, 4096, 2 * kSlotFrames},
                                         BlockCase{{"Stereo10000TwoSlots"}, 2, 44100, 10000, 140000},
                                         BlockCase{{"Stereo1Slots"}, 2, 44100, 1, 2 * kSlotFrames + 1}),
                         CaseName());

// The plug-in is handed whole blocks to the end, so its oscillator runs on
// through the last, partial block of the input: one running position.
TEST(HostProcessingEnd, KeepsTheOscillatorRunningThroughTheLastPartialBlock) {
    const ScratchFolder folder;
    const Sound input = Noise(2, 44100, 3 * kDefaultBlock + 1234, 0.9f);
    WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    const HostRun run = RunHost({"process", folder / "in.wav", folder / "out.wav"});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::array<ChannelSettings, 2> channels = ChannelsOf(kDefaultPreset);
    std::vector<float> expected(input.samples.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = ReferenceTremolo(input.samples[i], static_cast<uint32_t>(i / 2), 44100, channels[i % 2]);
    EXPECT_TRUE(SameSamples(ReadSound(folder / "out.wav").sound.samples, expected));
}

struct DryRunCase : NamedCase {
    int channels;
    sf_count_t frames;
};

class HostDryRun : public testing::TestWithParam<DryRunCase> {};

// The measure of the I/O alone copies every sample as it is.
TEST_P(HostDryRun, WritesTheInputUnchanged) {
    const DryRunCase& c = GetParam();
    const ScratchFolder folder;
    const Sound input = Noise(c.channels, 48000, c.frames, 0.9f);
    WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    const HostRun run = RunHost({"process", "--dry-run", folder / "in.wav", folder / "out.wav"});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const SoundOnDisk output = ReadSound(folder / "out.wav");
    EXPECT_EQ(output.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(output.sound.channels, c.channels);
    EXPECT_TRUE(SameSamples(output.sound.samples, input.samples));
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostDryRun,
                         testing::Values(DryRunCase{{"Stereo"}, 2, kFrames}, DryRunCase{{"Mono"}, 1, kFrames},
                                         DryRunCase{{"StereoSlots"}, 2, 3 * kSlotFrames + 5},
                                         DryRunCase{{"MonoEndingWithASlot"}, 1, 2 * kSlotFrames},
                                         DryRunCase{{"Empty"}, 2, 0}),
                         CaseName());

class HostOutputFile : public testing::Test {
protected:
    void SetUp() override {
        WriteSound(folder / "in.wav", Noise(2, 44100, 1000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    }
    HostRun Process() { return RunHost({"process", folder / "in.wav", folder / "out.wav"}); }

    const ScratchFolder folder;
};

TEST_F(HostOutputFile, ReplacesAnEarlierOutput) {
    WriteText(folder / "out.wav", "an earlier run");
    ASSERT_EQ(Process().exitCode, 0);
    EXPECT_EQ(ReadSound(folder / "out.wav").sound.frames(), 1000);
}

// It is staged with the mode any new file gets, and keeps it.
TEST_F(HostOutputFile, GetsTheModeOfAnyNewFile) {
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(Process().exitCode, 0);
    struct stat status {};
    ASSERT_EQ(stat((folder / "out.wav").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

}  // namespace
