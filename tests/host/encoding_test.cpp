// What the output keeps beyond its samples: the input's tags, the encoder's
// settings, and word of the samples an integer format clipped.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/expected_output.h"
#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

// Checks what the host's output files carry apart from the processed samples, by writing an input,
// running the host on it and reading back the file or stderr. Tags are compared one by one,
// clipping is worked out afresh from the reference tremolo, and bitrates come from the file's size
// over a known length. Most of the checks are tables of cases, whose extra options are added after
// the same operands. Outputs into a pipe go through bash, since the host then writes to standard
// output.
struct Tag {
    int id;
    const char* text;
};
constexpr Tag kTags[] = {{SF_STR_TITLE, "Slow Swell"}, {SF_STR_ARTIST, "The Testers"}, {SF_STR_ALBUM, "Fixtures"},
                         {SF_STR_TRACKNUMBER, "7"},    {SF_STR_GENRE, "Ambient"},    {SF_STR_DATE, "2026"}};

// The ASSERT macros return from this helper only, not from the test that called it; the failure is
// still recorded against that test.
void WriteTaggedFlac(const std::string& path, const Sound& sound) {
    SF_INFO info{};
    info.channels = sound.channels;
    info.samplerate = sound.sampleRate;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // The tags are set ahead of the samples because FLAC keeps its metadata before the audio.
    // sf_set_string returns 0 on success.
    for (const Tag& tag : kTags) ASSERT_EQ(sf_set_string(file, tag.id, tag.text), 0);
    // Counted in frames: one frame takes a sample for each channel from the interleaved data.
    ASSERT_EQ(sf_writef_float(file, sound.samples.data(), sound.frames()), sound.frames());
    ASSERT_EQ(sf_close(file), 0);
}

std::string TagOf(const std::string& path, int id) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // A text no tag has, so a file that cannot be opened reads differently from a missing tag,
    // which gives an empty string.
    if (file == nullptr) return "(unreadable)";
    const char* text = sf_get_string(file, id);
    // Copied before sf_close, since the text belongs to the open file and is gone once that is
    // closed.
    const std::string tag = text != nullptr ? text : "";
    sf_close(file);
    return tag;
}

// The built host in bash, its output through a pipe into `output`.
HostRun RunIntoAPipe(const std::string& input, const std::string& output, const std::string& type) {
    // Without pipefail the status would be that of cat, and a failed host would pass for a good
    // run. The quotes keep each path one word. The type must be named, as "-" has no extension to
    // tell it.
    const std::string pipeline = "set -o pipefail; '" + std::string(TREMOLO_HOST_PATH) + "' process '" + input +
                                 "' - --format " + type + " | cat > '" + output + "'";
    return RunProgram("/bin/bash", {"-c", pipeline});
}

// The name sits in the base, which is why the cases open with two braces.
struct TagCase : NamedCase {
    const char* output;
    const char* pipedAs = nullptr;  // the type written into a pipe; null: to the file
};

class HostTags : public testing::TestWithParam<TagCase> {};

TEST_P(HostTags, AreKeptByTypesThatHoldThem) {
    const ScratchFolder folder;
    // At 48 kHz because the Opus case needs a rate that Opus holds; 44.1 kHz would be refused.
    WriteTaggedFlac(folder / "in.flac", Noise(2, 48000, 9600, 0.3f));
    const std::string output = folder / GetParam().output;

    const HostRun run = GetParam().pipedAs != nullptr ? RunIntoAPipe(folder / "in.flac", output, GetParam().pipedAs)
                                                      : RunHost({"process", folder / "in.flac", output});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const Tag& tag : kTags) {
        SCOPED_TRACE(tag.text);
        EXPECT_EQ(TagOf(folder / GetParam().output, tag.id), tag.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, HostTags,
                         testing::Values(TagCase{{"Flac"}, "out.flac"}, TagCase{{"OggVorbis"}, "out.ogg"},
                                         TagCase{{"Opus"}, "out.opus"}, TagCase{{"Wav"}, "out.wav"},
                                         TagCase{{"FlacIntoAPipe"}, "out.flac", "flac"},
                                         TagCase{{"WavIntoAPipe"}, "out.wav", "wav"}),
                         CaseName());

// The samples beyond full scale that the default preset's boost makes of
// loud noise.
std::size_t BeyondFullScale(const Sound& input) {
    // Counts samples, not frames, so a frame too loud in both channels counts twice. Exactly 1.0
    // is not beyond full scale.
    const std::vector<float> expected = ExpectedTremolo(input, kDefaultBlock);
    return static_cast<std::size_t>(
        std::count_if(expected.begin(), expected.end(), [](float s) { return std::fabs(s) > 1.0f; }));
}

float PeakOf(const Sound& input) {
    const std::vector<float> expected = ExpectedTremolo(input, kDefaultBlock);
    float peak = 0.0f;
    // The sign is dropped, so a negative peak counts as much as a positive one.
    for (const float s : expected) peak = std::max(peak, std::fabs(s));
    return peak;
}

// An integer output says how many samples it clipped and how loud the
// loudest was; the run still succeeds.
TEST(HostClipping, IsReportedForIntegerOutputs) {
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", Noise(2, 44100, 20000, 0.95f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Read back rather than kept from Noise: writing 16 bits rounds the samples, and the expected
    // count must start from the values the host gets.
    const Sound input = ReadSound(folder / "in.wav").sound;
    const std::size_t clipped = BeyondFullScale(input);
    // Makes sure there is something to report. It also means the peak is above 1, so its level is
    // positive: a peak of 1.1 would print as "peak +0.83 dBFS".
    ASSERT_GT(clipped, 0u);
    char peak[32];
    std::snprintf(peak, sizeof peak, "peak %+.2f dBFS", 20.0 * std::log10(PeakOf(input)));

    const HostRun run = RunHost({"process", folder / "in.wav", folder / "out.wav"});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(lines[0].starts_with("tremolo-host: warning: ")) << lines[0];
    EXPECT_NE(lines[0].find(std::to_string(clipped) + " samples clipped"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(peak), std::string::npos) << lines[0] << " / " << peak;
}

// The float case passes no option for the sample type, so it rests on out.wav taking over the
// float format of the input.
struct QuietCase : NamedCase {
    int inputFormat;
    std::vector<std::string> extra;
};

class HostClippingSilent : public testing::TestWithParam<QuietCase> {};

// A float output holds every sample and clips none; --quiet silences the word.
TEST_P(HostClippingSilent, SaysNothing) {
    const ScratchFolder folder;
    // As loud as the input in HostClipping, so silence does not come from a sound too soft to
    // clip.
    WriteSound(folder / "in.wav", Noise(2, 44100, 20000, 0.95f), GetParam().inputFormat);
    std::vector<std::string> arguments{"process", folder / "in.wav", folder / "out.wav"};
    arguments.insert(arguments.end(), GetParam().extra.begin(), GetParam().extra.end());

    const HostRun run = RunHost(arguments);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostClippingSilent,
                         testing::Values(QuietCase{{"FloatOutput"}, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}},
                                         QuietCase{{"Quiet"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {"--quiet"}}),
                         CaseName());

// Shared by the inputs' length and KilobitsPerSecond; the two must agree or the rates come out
// wrong.
constexpr int kSeconds = 4;

// kb/s over the sound's length, headers and all.
double KilobitsPerSecond(const std::string& path) {
    // A file of 64000 bytes gives 64000 * 8 / 1000 / 4 = 128 kb/s. The cast comes first so that no
    // division drops a remainder.
    return static_cast<double>(std::filesystem::file_size(path)) * 8 / 1000 / kSeconds;
}

// A steady tone, on which a variable bitrate falls far below what a
// listener accepts.
Sound Tone(int sampleRate, sf_count_t frames) {
    // The step of 0.0576 radians a frame makes about 440 Hz at 48 kHz. Both channels get the same
    // value.
    Sound tone{2, sampleRate, {}};
    for (sf_count_t i = 0; i < frames; ++i)
        tone.samples.insert(tone.samples.end(), 2, 0.9f * static_cast<float>(std::sin(i * 0.0576)));
    return tone;
}

// Both limits are inclusive. They leave room for headers and padding, which count in the size.
struct BitrateCase : NamedCase {
    const char* output;
    std::vector<std::string> extra;
    double least, most;  // kb/s
    bool tone = false;   // else noise
};

class HostEncoder : public testing::TestWithParam<BitrateCase> {};

// Lossy outputs are written at a bitrate a listener accepts unless told
// otherwise, and take the bitrate or quality asked for.
TEST_P(HostEncoder, WritesTheBitrateAskedForOrItsDefault) {
    const BitrateCase& c = GetParam();
    const ScratchFolder folder;
    const Sound input = c.tone ? Tone(48000, 48000 * kSeconds) : Noise(2, 48000, 48000 * kSeconds, 0.3f);
    WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<std::string> arguments{"process", folder / "in.wav", folder / c.output};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());

    const HostRun run = RunHost(arguments);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    const double rate = KilobitsPerSecond(folder / c.output);
    EXPECT_GE(rate, c.least);
    EXPECT_LE(rate, c.most);
}

// The MP3 default has the same limits on a tone and on noise, so its rate may not follow the
// sound. The Opus and Vorbis cases use noise and wider limits.
INSTANTIATE_TEST_SUITE_P(
    Settings, HostEncoder,
    testing::Values(BitrateCase{{"Mp3Default"}, "out.mp3", {}, 126, 132, true},
                    BitrateCase{{"Mp3DefaultOnNoise"}, "out.mp3", {}, 126, 132},
                    BitrateCase{{"Mp3AskedFor"}, "out.mp3", {"--bitrate", "192"}, 189, 196, true},
                    BitrateCase{{"OpusDefault"}, "out.opus", {}, 85, 110},
                    BitrateCase{{"OpusAskedFor"}, "out.opus", {"--bitrate", "48"}, 40, 58},
                    BitrateCase{{"VorbisDefault"}, "out.ogg", {}, 100, 160},
                    BitrateCase{{"VorbisLowQuality"}, "out.ogg", {"--quality", "0"}, 40, 90}),
    CaseName());

// FLAC's level trades speed for size, never the samples.
TEST(HostFlacCompression, TakesTheLevelAskedFor) {
    const ScratchFolder folder;
    Sound tone{1, 48000, {}};
    // A smooth wave under a slow swell leaves the encoder something to predict; on noise the
    // levels would hardly differ in size.
    for (int i = 0; i < 48000; ++i) tone.samples.push_back(0.5f * std::sin(i * 0.05f) * std::sin(i * 0.0003f));
    WriteSound(folder / "in.wav", tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    for (const char* level : {"0", "8"})
        ASSERT_EQ(RunHost({"process", folder / "in.wav", folder / ("out" + std::string(level) + ".flac"),
                           "--compression", level})
                      .exitCode,
                  0);

    EXPECT_LT(std::filesystem::file_size(folder / "out8.flac"), std::filesystem::file_size(folder / "out0.flac"));
    // The two outputs are compared with each other, not with the input, which the tremolo has
    // changed.
    EXPECT_TRUE(SameSamples(ReadSound(folder / "out8.flac").sound.samples,
                            ReadSound(folder / "out0.flac").sound.samples));
}

struct SettingRefusalCase : NamedCase {
    const char* output;
    std::vector<std::string> extra;
    const char* mentions;
};

class HostEncoderRefusal : public testing::TestWithParam<SettingRefusalCase> {};

// A setting the output's encoder cannot take is refused before any work.
TEST_P(HostEncoderRefusal, NamesWhatItTakes) {
    const SettingRefusalCase& c = GetParam();
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", Noise(2, 44100, 4410, 0.3f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<std::string> arguments{"process", folder / "in.wav", folder / c.output};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());

    const HostRun run = RunHost(arguments);

    // The status for a bad command line, not the 1 of a run that failed.
    EXPECT_EQ(run.exitCode, 2);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << lines[0];
    EXPECT_FALSE(std::filesystem::exists(folder / c.output));
}

// The values lie outside the range named in the message, such as 9 where 8 is the highest level.
// In TwoControls the level 3 would be valid alone, so the refusal is for the pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostEncoderRefusal,
    testing::Values(
        SettingRefusalCase{{"Mp3BitrateTooHigh"}, "out.mp3", {"--bitrate", "500"}, "takes 32 to 320 kb/s, not 500"},
        SettingRefusalCase{{"BitrateForFlac"}, "out.flac", {"--bitrate", "128"}, "--bitrate does not apply to flac"},
        SettingRefusalCase{{"FlacLevelTooHigh"}, "out.flac", {"--compression", "9"}, "takes 0 to 8, not 9"},
        SettingRefusalCase{{"TwoControls"}, "out.flac", {"--compression", "3", "--quality", "4"}, "give one"},
        SettingRefusalCase{{"NotANumber"}, "out.ogg", {"--quality", "high"}, "--quality takes a number"}),
    CaseName());

// At a constant bitrate the stream's length is its size over the rate: a
// reader counts every frame without the header a seekable file gets.
TEST(HostMp3Pipe, IsReadBackWhole) {
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", Noise(2, 44100, 44100, 0.3f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    const HostRun run = RunIntoAPipe(folder / "in.wav", folder / "out.mp3", "mp3");

    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The encoder's delay and padding come on top, as in any MP3 stream.
    const sf_count_t frames = ReadSound(folder / "out.mp3").sound.frames();
    EXPECT_GE(frames, 44100);
    // An MP3 frame holds 1152 samples a channel here, so up to 3456 extra frames pass: 47556 at
    // most.
    EXPECT_LE(frames, 44100 + 3 * 1152);
}

}  // namespace
