// Inputs that hold fewer frames than their headers announce: refused, or
// with --accept-short processed as far as they go, with one warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

namespace fs = std::filesystem;

constexpr sf_count_t kFrames = 44100;

void CutInHalf(const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }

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

// Every frame that can be read reaches the output.
TEST_P(HostShortInput, IsProcessedAsFarAsItGoesWhenAccepted) {
    const HostRun run = Process({"--accept-short"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(lines[0].starts_with("tremolo-host: warning: ")) << lines[0];
    EXPECT_EQ(ReadSound(folder / "out.wav").sound.frames(), ReadableFrames(Input()));
}

TEST_P(HostShortInput, IsProcessedSilentlyWhenAcceptedQuietly) {
    const HostRun run = Process({"--accept-short", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

constexpr int kPcm16 = SF_FORMAT_PCM_16;

INSTANTIATE_TEST_SUITE_P(
    Formats, HostShortInput,
    testing::Values(ShortCase{{"WavCutInHalf"}, "in.wav", SF_FORMAT_WAV | kPcm16, CutInHalf},
                    ShortCase{{"AiffCutInHalf"}, "in.aiff", SF_FORMAT_AIFF | kPcm16, CutInHalf},
                    ShortCase{{"AuCutInHalf"}, "in.au", SF_FORMAT_AU | kPcm16, CutInHalf},
                    ShortCase{{"Wave64CutInHalf"}, "in.w64", SF_FORMAT_W64 | kPcm16, CutInHalf},
                    ShortCase{{"FlacCutAtAFrame"}, "in.flac", SF_FORMAT_FLAC | kPcm16, DoubleTheFlacAnnouncement},
                    ShortCase{{"FlacWithoutFrames"}, "in.flac", SF_FORMAT_FLAC | kPcm16, KeepTheFlacMetadataOnly},
                    // The decoder's own notes on the cut stay off standard error.
                    ShortCase{{"Mp3CutInHalf"}, "in.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, CutInHalf}),
    CaseName());

}  // namespace
