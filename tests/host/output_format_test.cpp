// The output's file type and sample format, and how integer formats take
// samples beyond full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/host/expected_output.h"
#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

struct FormatCase : NamedCase {
    int inputFormat;
    const char* formatOption;  // null: --format not given
    int expectedFormat;
};

// The largest difference rounding to the sample format may make, clipping included.
double Tolerance(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_16:
            return 2.0 / 32768;
        case SF_FORMAT_PCM_24:
            return 2.0 / 8388608;
        default:
            return 0.0;
    }
}

bool StoresIntegers(int format) {
    const int subtype = format & SF_FORMAT_SUBMASK;
    return subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE;
}

std::vector<float> ClippedToFullScale(std::vector<float> samples) {
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
    return samples;
}

bool ExceedsFullScale(const std::vector<float>& samples) {
    return std::any_of(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > 1.0f; });
}

class HostOutputFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(HostOutputFormat, FollowsTheInputUnlessAskedAndClipsIntegers) {
    const FormatCase& c = GetParam();
    const ScratchFolder folder;
    // Loud enough that the effect's boost passes full scale.
    WriteSound(folder / "in", Noise(2, 44100, 20000, 0.95f), c.inputFormat);
    // The host reads the file's samples, not the noise before it was stored.
    const Sound input = ReadSound(folder / "in").sound;
    std::vector<std::string> arguments{"process", folder / "in", folder / "out"};
    if (c.formatOption) arguments.insert(arguments.end(), {"--format", c.formatOption});

    const HostRun run = RunHost(arguments);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    const SoundOnDisk output = ReadSound(folder / "out");
    EXPECT_EQ(output.format, c.expectedFormat);
    EXPECT_EQ(output.sound.channels, input.channels);
    EXPECT_EQ(output.sound.sampleRate, input.sampleRate);
    std::vector<float> expected = ExpectedTremolo(input, kDefaultBlock);
    ASSERT_TRUE(ExceedsFullScale(expected));
    if (StoresIntegers(c.expectedFormat)) expected = ClippedToFullScale(expected);
    ASSERT_EQ(output.sound.samples.size(), expected.size());
    const double tolerance = Tolerance(c.expectedFormat);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(output.sound.samples[i], expected[i], tolerance) << "sample " << i;
}

constexpr int kWav = SF_FORMAT_WAV, kFlac = SF_FORMAT_FLAC, kAiff = SF_FORMAT_AIFF;

INSTANTIATE_TEST_SUITE_P(
    Formats, HostOutputFormat,
    testing::Values(
        FormatCase{{"FlacStaysFlac"}, kFlac | SF_FORMAT_PCM_16, nullptr, kFlac | SF_FORMAT_PCM_16},
        FormatCase{{"AiffStaysAiff"}, kAiff | SF_FORMAT_PCM_24, nullptr, kAiff | SF_FORMAT_PCM_24},
        FormatCase{{"IntegerWavStaysIntegerWav"}, kWav | SF_FORMAT_PCM_16, nullptr, kWav | SF_FORMAT_PCM_16},
        FormatCase{{"FloatWavToFlacBecomes24Bit"}, kWav | SF_FORMAT_FLOAT, "flac", kFlac | SF_FORMAT_PCM_24},
        FormatCase{{"DoubleWavToFlacBecomes24Bit"}, kWav | SF_FORMAT_DOUBLE, "flac", kFlac | SF_FORMAT_PCM_24},
        FormatCase{{"FlacToWavKeeps16Bit"}, kFlac | SF_FORMAT_PCM_16, "wav", kWav | SF_FORMAT_PCM_16},
        FormatCase{{"FloatWavToAiffKeepsFloat"}, kWav | SF_FORMAT_FLOAT, "aiff", kAiff | SF_FORMAT_FLOAT},
        FormatCase{{"AiffToWavKeeps24Bit"}, kAiff | SF_FORMAT_PCM_24, "wav", kWav | SF_FORMAT_PCM_24}),
    CaseName());

// The type from OUT's name, or from --format in any case over it.
struct NamedOutputCase : NamedCase {
    const char* output;
    const char* formatOption;  // null: --format not given
    int sampleRate;
    int expectedFormat;
};

class HostOutputName : public testing::TestWithParam<NamedOutputCase> {};

TEST_P(HostOutputName, ChoosesTheTypeTheNameOrFormatSays) {
    const NamedOutputCase& c = GetParam();
    const ScratchFolder folder;
    const Sound input = Noise(2, c.sampleRate, 4800, 0.5f);
    WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<std::string> arguments{"process", folder / "in.wav", folder / c.output};
    if (c.formatOption) arguments.insert(arguments.end(), {"--format", c.formatOption});

    const HostRun run = RunHost(arguments);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const SoundOnDisk output = ReadSound(folder / c.output);
    EXPECT_EQ(output.format, c.expectedFormat);
    EXPECT_EQ(output.sound.channels, 2);
    EXPECT_EQ(output.sound.sampleRate, c.sampleRate);
}

constexpr int kOgg = SF_FORMAT_OGG;

INSTANTIATE_TEST_SUITE_P(
    Names, HostOutputName,
    testing::Values(
        NamedOutputCase{{"Flac"}, "out.flac", nullptr, 44100, kFlac | SF_FORMAT_PCM_24},
        NamedOutputCase{{"AiffShortAndInCapitals"}, "out.AIF", nullptr, 44100, kAiff | SF_FORMAT_FLOAT},
        NamedOutputCase{{"Wave64"}, "out.w64", nullptr, 44100, SF_FORMAT_W64 | SF_FORMAT_FLOAT},
        NamedOutputCase{{"Au"}, "out.au", nullptr, 44100, SF_FORMAT_AU | SF_FORMAT_FLOAT},
        NamedOutputCase{{"OggVorbis"}, "out.ogg", nullptr, 44100, kOgg | SF_FORMAT_VORBIS},
        NamedOutputCase{{"Opus"}, "out.opus", nullptr, 48000, kOgg | SF_FORMAT_OPUS},
        NamedOutputCase{{"Mp3"}, "out.mp3", nullptr, 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
        NamedOutputCase{{"CoreAudio"}, "out.caf", nullptr, 44100, SF_FORMAT_CAF | SF_FORMAT_FLOAT},
        NamedOutputCase{{"Rf64"}, "out.rf64", nullptr, 44100, SF_FORMAT_RF64 | SF_FORMAT_FLOAT},
        NamedOutputCase{{"Ircam"}, "out.sf", nullptr, 44100, SF_FORMAT_IRCAM | SF_FORMAT_FLOAT},
        NamedOutputCase{{"VocTakesNoFloat"}, "out.voc", nullptr, 44100, SF_FORMAT_VOC | SF_FORMAT_PCM_16},
        NamedOutputCase{{"FormatOverTheName"}, "out.wav", "FLAC", 44100, kFlac | SF_FORMAT_PCM_24},
        NamedOutputCase{{"FormatInMixedCase"}, "out", "Aiff", 44100, kAiff | SF_FORMAT_FLOAT},
        NamedOutputCase{{"NoExtensionKeepsTheInputsType"}, "out", nullptr, 44100, kWav | SF_FORMAT_FLOAT},
        NamedOutputCase{{"DotInTheFolderOnly"}, "./out", nullptr, 44100, kWav | SF_FORMAT_FLOAT}),
    CaseName());

}  // namespace
