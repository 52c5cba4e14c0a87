// Audio inputs that are damaged or no sound at all: tremolo-host reports
// one line naming the input and leaves nothing under the output's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "tests/reliability/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunFailed = 1;
constexpr std::size_t kChannelsOffset = 22, kRateOffset = 24, kFormatTagOffset = 20, kDataLengthOffset = 40;

std::string Patched(std::string wave, std::size_t offset, uint32_t value, std::size_t bytes) {
    std::memcpy(wave.data() + offset, &value, bytes);
    return wave;
}

std::string RandomBytes(std::size_t count) {
    std::mt19937 random(5);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = char(random());
    return bytes;
}

struct DamagedInput {
    const char* name;
    std::function<std::string(const std::string& wave)> damage;
};

const DamagedInput kDamagedInputs[] = {
    {"cut inside the header", [](const std::string& w) { return w.substr(0, 30); }},
    {"cut inside its audio data", [](const std::string& w) { return w.substr(0, w.size() / 2); }},
    {"cut one byte short", [](const std::string& w) { return w.substr(0, w.size() - 1); }},
    {"cut to nothing", [](const std::string&) { return std::string(); }},
    {"random bytes", [](const std::string&) { return RandomBytes(5000); }},
    {"a header and random bytes of another kind", [](const std::string& w) { return w.substr(0, 12) + RandomBytes(4000); }},
    {"no channels", [](const std::string& w) { return Patched(w, kChannelsOffset, 0, 2); }},
    {"65535 channels", [](const std::string& w) { return Patched(w, kChannelsOffset, 65535, 2); }},
    {"a sample rate of 0", [](const std::string& w) { return Patched(w, kRateOffset, 0, 4); }},
    {"an unknown sample format", [](const std::string& w) { return Patched(w, kFormatTagOffset, 0x7777, 2); }},
};

TEST(CorruptAudio, EachIsAnErrorNamingTheInputAndGivesNoOutput) {
    const std::string wave = ReadFileBytes(TREMOLO_EXAMPLES_DIR "/test-signal.wav");
    ASSERT_GT(wave.size(), 44u);
    for (const DamagedInput& input : kDamagedInputs) {
        SCOPED_TRACE(input.name);
        const ScratchFolder folder;
        WriteFileBytes(folder / "in.wav", input.damage(wave));
        const ProgramRun run =
            RunProgram({TREMOLO_HOST_PATH, "process", (folder / "in.wav").string(), (folder / "out.wav").string()});
        EXPECT_EQ(run.exitCode, kRunFailed);
        EXPECT_NE(run.err.find("in.wav"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(folder.Entries(), std::set<std::string>{"in.wav"});
    }
}

// A writer that streams gives 2^32 - 1 for the data's length, which it
// cannot know: such a file is whole, not cut.
TEST(CorruptAudio, StreamedFileWithUnknownLengthIsProcessed) {
    const std::string wave = ReadFileBytes(TREMOLO_EXAMPLES_DIR "/test-signal.wav");
    ASSERT_EQ(wave.substr(36, 4), "data");
    const ScratchFolder folder;
    WriteFileBytes(folder / "in.wav", Patched(wave, kDataLengthOffset, 0xFFFFFFFFu, 4));
    const ProgramRun run =
        RunProgram({TREMOLO_HOST_PATH, "process", (folder / "in.wav").string(), (folder / "out.wav").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(folder / "out.wav").size(), wave.size());
}

}  // namespace
