// Inputs that hold fewer frames than their headers announce: refused, or
// with --accept-short processed as far as they go, with one warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

namespace fs = std::filesystem;

constexpr sf_count_t kFrames = 44100;

void CutInHalf(const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }

template <int Percent>
void CutTo(const std::string& path) {
    fs::resize_file(path, fs::file_size(path) * Percent / 100);
}

// Less than one frame of 16-bit stereo: the last frame is incomplete.
void CutThreeBytes(const std::string& path) { fs::resize_file(path, fs::file_size(path) - 3); }

// The end of a FLAC file's metadata, where its first audio frame starts.
std::size_t FlacAudioStart(const std::string& bytes) {
    std::size_t at = 4;  // "fLaC"
    for (bool last = false; !last;) {
        const auto header = static_cast<unsigned char>(bytes.at(at));
        last = (header & 0x80) != 0;
        const std::size_t length = (std::size_t(static_cast<unsigned char>(bytes.at(at + 1))) << 16) |
                                   (std::size_t(static_cast<unsigned char>(bytes.at(at + 2))) << 8) |
                                   static_cast<unsigned char>(bytes.at(at + 3));
        at += 4 + length;
    }
    return at;
}

// Its STREAMINFO's 36-bit count of frames, which starts 13 bytes into the
// block, after the block sizes, frame sizes, rate, channels and bit depth.
void AnnounceFlacFrames(std::string& bytes, uint64_t frames) {
    constexpr std::size_t kCount = 8 + 13;
    bytes[kCount] = static_cast<char>((static_cast<unsigned char>(bytes[kCount]) & 0xF0) | ((frames >> 32) & 0x0F));
    for (std::size_t i = 0; i < 4; ++i) bytes[kCount + 1 + i] = static_cast<char>((frames >> (24 - 8 * i)) & 0xFF);
}

// Announces twice what it holds, ending where a frame ends: a cut the
// decoder itself cannot see.
void DoubleTheFlacAnnouncement(const std::string& path) {
    std::string bytes = FileBytes(path);
    AnnounceFlacFrames(bytes, 2 * kFrames);
    WriteText(path, bytes);
}

// Its metadata alone: no frame of the ones announced.
void KeepTheFlacMetadataOnly(const std::string& path) {
    fs::resize_file(path, FlacAudioStart(FileBytes(path)));
}

// What a reader gets from the file, read to its end rather than to the
// count its header gives.
sf_count_t ReadableFrames(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw std::runtime_error(path + ": " + sf_strerror(nullptr));
    std::vector<float> block(static_cast<std::size_t>(4096 * info.channels));
    sf_count_t frames = 0;
    for (sf_count_t read; (read = sf_readf_float(file, block.data(), 4096)) > 0;) frames += read;
    sf_close(file);
    return frames;
}

struct ShortCase : NamedCase {
    const char* file;
    int format;
    void (*cut)(const std::string&);
};

class HostShortInput : public testing::TestWithParam<ShortCase> {
protected:
    void SetUp() override {
        // Quiet enough that no output clips, which would add its own warning.
        WriteSound(Input(), Noise(2, 44100, kFrames, 0.3f), GetParam().format);
        GetParam().cut(Input());
    }
    std::string Input() const { return folder / GetParam().file; }
    HostRun Process(const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments{"process", Input(), folder / "out.wav"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunHost(arguments);
    }

    const ScratchFolder folder;
};

TEST_P(HostShortInput, IsRefusedInOneLine) {
    const HostRun run = Process();
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(lines[0].starts_with("tremolo-host: ")) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().file), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--accept-short"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(folder / "out.wav"));
}

// "holds 22050 of the 44100 frames": the count the header gives, where the
// warning names one, is more than the file holds.
void ExpectAnnouncedAboveHeld(const std::string& warning) {
    unsigned long long held = 0, announced = 0;
    const std::size_t at = warning.find(" holds ");
    if (at == std::string::npos ||
        std::sscanf(warning.c_str() + at, " holds %llu of the %llu frames", &held, &announced) != 2)
        return;
    EXPECT_GT(announced, held) << warning;
}

// Every frame that can be read reaches the output.
TEST_P(HostShortInput, IsProcessedAsFarAsItGoesWhenAccepted) {
    const HostRun run = Process({"--accept-short"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(lines[0].starts_with("tremolo-host: warning: ")) << lines[0];
    ExpectAnnouncedAboveHeld(lines[0]);
    EXPECT_EQ(ReadSound(folder / "out.wav").sound.frames(), ReadableFrames(Input()));
}

TEST_P(HostShortInput, IsProcessedSilentlyWhenAcceptedQuietly) {
    const HostRun run = Process({"--accept-short", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// A streaming encoder leaves the count at 0, "unknown": the file is whole,
// however long it is.
TEST(HostFlacOfUnknownLength, IsProcessedWhole) {
    const ScratchFolder folder;
    WriteSound(folder / "in.flac", Noise(2, 44100, kFrames, 0.5f), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    std::string bytes = FileBytes(folder / "in.flac");
    AnnounceFlacFrames(bytes, 0);
    WriteText(folder / "in.flac", bytes);

    const HostRun run = RunHost({"process", folder / "in.flac", folder / "out.wav"});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadSound(folder / "out.wav").sound.frames(), kFrames);
}

std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// W64 files found by the audio input fuzz target, whose chunk sizes run far
// past their ends: the host, looking for the length the header gives, must
// neither follow libsndfile's parser through all the bytes a file could
// hold nor add such a size to a position.
struct DamagedHeaderCase : NamedCase {
    std::string_view hex;
};

class HostDamagedHeader : public testing::TestWithParam<DamagedHeaderCase> {};

TEST_P(HostDamagedHeader, IsJudgedAtOnce) {
    const ScratchFolder folder;
    WriteText(folder / "in.w64", FromHex(GetParam().hex));

    // Quiet: what such a file's samples hold may clip, which is a warning.
    const HostRun run = RunProgram("/usr/bin/timeout", {"20", TREMOLO_HOST_PATH, "process", "--quiet",
                                                        folder / "in.w64", folder / "out.wav"});

    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << " " << run.err;
    EXPECT_EQ(Lines(run.err).size(), run.exitCode == 0 ? 0u : 1u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    FuzzInputs, HostDamagedHeader,
    testing::Values(DamagedHeaderCase{{"ChunksWalkedToTheEnd"},
                                      "726966662e91cf11a5d628db04c10000680100000000000077617665f3acd311"
                                      "8cd100c04f8edb8a666d7420f3acd3118cd100c04f8edb8a28000000f7ffffff"
                                      "0100020044ac000010b108000400100064617461f3acd3118cd100c04f8edb8a"
                                      "180100000000000000c0290c52d87b24a4f0cc1217e879fe7f00003cf6081fd5"
                                      "472171ed99390100000000000001c305ecd1141e3eea66368f02b9cee11a0ae7"
                                      "33335cff86cbae17d7e300303ee10a3fd733d81e2548f1703d9a09c3d5eb2115"
                                      "ee3d3a6606b0d2b81e702d9af9c3c5eb1115de3d2a66f690c2b80ee2da0a2733"
                                      "f35c3f850baed7d7212300f029fc52c87b14a4e0cc2cf6f81fc5481171dd9929"
                                      "c3f5ecc1140e3eda66268ff2b83ee10a0bd733235cef853bae0700d3002029ec"
                                      "51387b04a4d1d0cd1cf6e81e35480171cd9919c3e5eb3114fe3eca661690e2b8"
                                      "2ee1fa0bc733135cdf852baef7d8c3001029dc52287bf4a4c0cd0cf6d81e2548"
                                      "f1703d9a09c3d5eb2115ee3d3a6e0690d2b81ee1ea0a3733035dcf00abdf031e"
                                      "1847890a2733f35c3f850baed7d723000a00000000000000f0283c5208"},
                    DamagedHeaderCase{{"SizeBeyondAnyPosition"},
                                      "726966662e91cf11a5d628db04c10000140100000000000077617665f3acd311"
                                      "8cd100c04f8edb8a666d7420f3acd3118cd100c04f8edb8a28000000f7ffffff"
                                      "0100020044ac000010b108000400100064617461f3acd3118cd100c04f8edb8a"
                                      "dfffffffffffff7f0ffe00000000000000c029f652d87b24a4f0cc35440171cd"
                                      "0cf6d81e2548f1703d9a09c3d5eb2115ee3d3a660690d2b81e702d9af9c3c5eb"
                                      "1115de3d2a66f690c2b8fa1d25f5d8ce0ca33f850baeecd1141e4d41544c4142"
                                      "20352e30204d41542d668cd100c04f8edb8adfffffffffffffff0ffe00000000"
                                      "000000c029f652d8354401268ff2b83ee10a0bd734235c17ef853bae0700d300"
                                      "2029ec51387b040000000000004d00f0283c5208"}),
    CaseName());

constexpr int kPcm16 = SF_FORMAT_PCM_16;

INSTANTIATE_TEST_SUITE_P(
    Formats, HostShortInput,
    testing::Values(ShortCase{{"WavCutInHalf"}, "in.wav", SF_FORMAT_WAV | kPcm16, CutInHalf},
                    ShortCase{{"AiffCutInHalf"}, "in.aiff", SF_FORMAT_AIFF | kPcm16, CutInHalf},
                    ShortCase{{"AuCutInHalf"}, "in.au", SF_FORMAT_AU | kPcm16, CutInHalf},
                    ShortCase{{"Wave64CutInHalf"}, "in.w64", SF_FORMAT_W64 | kPcm16, CutInHalf},
                    // Its 64-bit sizes are in a table of their own, before the format.
                    ShortCase{{"Rf64CutTo10Percent"}, "in.rf64", SF_FORMAT_RF64 | kPcm16, CutTo<10>},
                    ShortCase{{"Rf64CutInHalf"}, "in.rf64", SF_FORMAT_RF64 | kPcm16, CutInHalf},
                    ShortCase{{"Rf64CutTo99Percent"}, "in.rf64", SF_FORMAT_RF64 | kPcm16, CutTo<99>},
                    ShortCase{{"CafThreeBytesShort"}, "in.caf", SF_FORMAT_CAF | kPcm16, CutThreeBytes},
                    ShortCase{{"WavThreeBytesShort"}, "in.wav", SF_FORMAT_WAV | kPcm16, CutThreeBytes},
                    // Its header gives no length: the audio runs to the end of the file.
                    ShortCase{{"IrcamThreeBytesShort"}, "in.sf", SF_FORMAT_IRCAM | kPcm16, CutThreeBytes},
                    ShortCase{{"FlacCutAtAFrame"}, "in.flac", SF_FORMAT_FLAC | kPcm16, DoubleTheFlacAnnouncement},
                    ShortCase{{"FlacWithoutFrames"}, "in.flac", SF_FORMAT_FLAC | kPcm16, KeepTheFlacMetadataOnly},
                    // The decoder's own notes on the cut stay off standard error.
                    ShortCase{{"Mp3CutInHalf"}, "in.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, CutInHalf}),
    CaseName());

}  // namespace
