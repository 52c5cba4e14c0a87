// --plot: a PNG beside the output with, per channel, the envelopes and the
// oscillator's gain drawn over them.
#include <gtest/gtest.h>

#include <cairo.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "tests/host/host_runner.h"
#include "tests/host/preset_fixtures.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunFailed = 1;

using Picture = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Picture ReadPng(const std::string& path) {
    return Picture(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
}

bool Near(uint32_t pixel, uint32_t rgb) {
    constexpr int kTolerance = 3;  // rounding of the colour's parts to bytes
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > kTolerance) return false;
    return true;
}

// Pixels of the colour in the rows [top, bottom).
int CountColour(cairo_surface_t* picture, uint32_t rgb, int top, int bottom) {
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const int width = cairo_image_surface_get_width(picture);
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x) count += Near(reinterpret_cast<const uint32_t*>(data + y * stride)[x], rgb);
    return count;
}

// The curves' colours: grey input, blue output, red gain.
constexpr uint32_t kInput = 0x8C8C8C, kOutput = 0x1F59BF, kGain = 0xD9401A;

struct PlotCase : NamedCase {
    int channels;
};

class HostPlot : public testing::TestWithParam<PlotCase> {};

TEST_P(HostPlot, DrawsEachChannelsEnvelopesAndGain) {
    const int channels = GetParam().channels;
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", Noise(channels, 8000, 16000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    const HostRun run = RunHost({"process", folder / "in.wav", folder / "out.wav", "--plot", folder / "plot.png",
                                 "--set", "LFrec=2", "--set", "RFrec=5"});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Picture picture = ReadPng(folder / "plot.png");
    ASSERT_EQ(cairo_surface_status(picture.get()), CAIRO_STATUS_SUCCESS);
    const int height = cairo_image_surface_get_height(picture.get());
    // Below the title and its legend, one strip per channel from the top.
    constexpr int kTitleRows = 45;
    for (int c = 0; c < channels; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        const int top = std::max(kTitleRows, height * c / channels), bottom = height * (c + 1) / channels;
        for (const uint32_t colour : {kInput, kOutput, kGain})
            EXPECT_GT(CountColour(picture.get(), colour, top, bottom), 100) << std::hex << colour;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, HostPlot, testing::Values(PlotCase{{"Mono"}, 1}, PlotCase{{"Stereo"}, 2}),
                         CaseName());

// A picture named as a file that the run reads or writes, by any name: the
// run is refused before any work and every file stays as it was.
struct PictureOverCase : NamedCase {
    const char* command;  // after the program's name, for sh in the scratch folder
    void (*prepare)(const ScratchFolder&);
};

// The picture's name must end .png, .svg or .pdf: the run files it meets
// are named so too, which their readers do not mind, or linked so.
void NothingMore(const ScratchFolder&) {}
void InputAsPng(const ScratchFolder& folder) { fs::copy_file(folder / "in.wav", folder / "take.png"); }
void EarlierOutput(const ScratchFolder& folder) { WriteText(folder / "out.png", "an earlier run"); }
void EmptyOutput(const ScratchFolder& folder) { WriteText(folder / "out.png", ""); }
void LinkToInput(const ScratchFolder& folder) { fs::create_symlink("in.wav", folder / "alias.png"); }
void HardLinkToInput(const ScratchFolder& folder) { fs::create_hard_link(folder / "in.wav", folder / "alias.png"); }
void LinkToOutput(const ScratchFolder& folder) {
    fs::create_directory(folder / "sub");
    fs::create_symlink("../out.wav", folder / "sub/picture.png");
}
void PresetsAsPng(const ScratchFolder& folder) {
    fs::copy_file(folder / "presets.ini", folder / "presets.png");
    fs::copy_file(folder / "presets.xml", folder / "presets.pdf");
}

const PictureOverCase kPictureOverCases[] = {
    {{"Input"}, "process take.png out.wav --plot take.png", InputAsPng},
    {{"InputThroughASymbolicLink"}, "process in.wav out.wav --plot alias.png", LinkToInput},
    {{"InputThroughAHardLink"}, "process in.wav out.wav --plot alias.png", HardLinkToInput},
    {{"InputOnStandardInput"}, "process - out.wav --plot take.png < take.png", InputAsPng},
    {{"EarlierOutput"}, "process in.wav out.png --format wav --plot ./out.png", EarlierOutput},
    {{"OutputYetToBeMade"}, "process in.wav out.png --format wav --plot out.png", NothingMore},
    {{"OutputYetToBeMadeThroughALink"}, "process in.wav out.wav --plot sub/picture.png", LinkToOutput},
    {{"StandardOutput"}, "process in.wav - --plot out.png > out.png", EmptyOutput},
    {{"IniPresetFile"}, "process in.wav out.wav --preset presets.png --section Deep --plot presets.png", PresetsAsPng},
    {{"XmlPresetFile"}, "process in.wav out.wav --xml presets.pdf --plot presets.pdf", PresetsAsPng},
};

TEST(HostPlotOverRunFile, IsRefusedBeforeAnyWorkAndKeepsEveryFile) {
    for (const PictureOverCase& c : kPictureOverCases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        WriteSound(folder / "in.wav", Noise(2, 8000, 4000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        for (const char* store : {"presets.ini", "presets.xml"}) fs::copy_file(ExampleFile(store), folder / store);
        c.prepare(folder);
        const std::map<std::string, std::string> before = folder.Contents();

        const HostRun run = RunProgram(
            "/bin/sh", {"-c", "cd '" + folder.path().string() + "' && exec '" TREMOLO_HOST_PATH "' " + c.command});

        EXPECT_TRUE(FailedWithOneLine(run, kRunFailed, "choose another name for the picture"));
        EXPECT_EQ(Changed(before, folder.Contents()), std::set<std::string>{});
    }
}

// Opened once, as the audio outputs are: opened again after a check, the
// FIFO's reader took the check's close for the end, and the host waited for
// a second reader for ever.
TEST(HostPlotInPlace, AFifosReaderReceivesTheWholePicture) {
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", Noise(1, 8000, 4000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::string fifo = folder / "plot.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::future<std::string> received = std::async(std::launch::async, [&] { return FileBytes(fifo); });
    std::future<HostRun> run = std::async(std::launch::async, [&] {
        return RunHost({"process", folder / "in.wav", folder / "out.wav", "--plot", fifo});
    });
    if (run.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
        ADD_FAILURE() << "the host is still waiting for the FIFO";
        close(open(fifo.c_str(), O_RDONLY | O_CLOEXEC));  // lets it go on, to fail
    }

    ASSERT_TRUE(SucceededQuietly(run.get()));
    WriteText(folder / "received.png", received.get());
    const Picture picture = ReadPng(folder / "received.png");
    EXPECT_EQ(cairo_surface_status(picture.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// Names in Latin-1: the files are the ones named, byte for byte; the title
// shows what it cannot show as U+FFFD.
TEST(HostPlotNames, ReachTheFilesTheyName) {
    const ScratchFolder folder;
    const std::string input = "caf\xE9.wav", picture = "caf\xE9.png";
    WriteSound(folder / input, Noise(1, 8000, 4000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    ASSERT_TRUE(SucceededQuietly(RunHost({"process", folder / input, folder / "out.wav", "--plot", folder / picture})));

    EXPECT_EQ(folder.Entries(), (std::set<std::string>{input, "out.wav", picture}));
    EXPECT_EQ(cairo_surface_status(ReadPng(folder / picture).get()), CAIRO_STATUS_SUCCESS);
}

// Noise at 1 Hz, a block at a time, so that the test's own memory stays
// small: a child that posix_spawn starts takes its parent's peak for its own
// (exec keeps the shared memory's high-water mark).
void WriteNoiseInBlocks(const std::string& path, sf_count_t frames) {
    constexpr sf_count_t kBlock = 4096;
    const Sound block = Noise(1, 1, kBlock, 0.5f);
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    const std::unique_ptr<SNDFILE, decltype(&sf_close)> file(sf_open(path.c_str(), SFM_WRITE, &info), sf_close);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    for (sf_count_t done = 0; done < frames; done += kBlock)
        ASSERT_EQ(sf_writef_float(file.get(), block.samples.data(), kBlock), kBlock);
}

// Files of many short windows (at 1 Hz each frame is one): the picture's
// data stays within what its width needs, so a file eight times as long
// as one that already fills the picture takes no more memory, and still
// shows both curves. Before, every window was kept, twice over.
TEST(HostPlotMemory, StaysBoundedByThePicturesWidth) {
    const ScratchFolder folder;
    for (const auto& [name, frames] : {std::pair{"short", sf_count_t(1) << 18}, std::pair{"long", sf_count_t(1) << 21}})
        WriteNoiseInBlocks(folder / (std::string(name) + ".wav"), frames);
    const auto peak = [&](const std::string& name) {
        const HostRun run =
            RunHost({"process", folder / (name + ".wav"), folder / "out.wav", "--plot", folder / (name + ".png")});
        EXPECT_TRUE(SucceededQuietly(run)) << name;
        return run.peakKib;
    };
    const long shorter = peak("short"), longer = peak("long");

    constexpr long kAllowedGrowthKib = 8 << 10;  // what a million windows' doubles take
    EXPECT_LT(longer - shorter, kAllowedGrowthKib) << shorter << " KiB, then " << longer << " KiB";
    const Picture picture = ReadPng(folder / "long.png");
    ASSERT_EQ(cairo_surface_status(picture.get()), CAIRO_STATUS_SUCCESS);
    for (const uint32_t colour : {kInput, kOutput})
        EXPECT_GT(CountColour(picture.get(), colour, 0, cairo_image_surface_get_height(picture.get())), 100)
            << std::hex << colour;
}

// The picture's type follows its name.
TEST(HostPlotTypes, FollowThePicturesName) {
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", Noise(1, 8000, 8000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    for (const auto& [name, start] : {std::pair{"env.svg", "<?xml"}, std::pair{"env.pdf", "%PDF-"},
                                      std::pair{"ENV.PNG", "\x89PNG"}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SucceededQuietly(RunHost({"process", folder / "in.wav", folder / "out.wav", "--plot", folder / name})));
        EXPECT_TRUE(FileBytes(folder / name).starts_with(start));
    }
    EXPECT_NE(FileBytes(folder / "env.svg").find("<svg"), std::string::npos);
}

// Silence, then noise: drawn whole, the silent half's envelopes lie on the
// axis's floor; --plot-range over the noise alone leaves the floor empty.
TEST(HostPlotRange, DrawsOnlyTheSecondsAskedFor) {
    const ScratchFolder folder;
    constexpr int kRate = 8000;
    Sound sound = Noise(1, kRate, 4 * kRate, 0.5f);
    std::fill(sound.samples.begin(), sound.samples.begin() + 2 * kRate, 0.0f);
    WriteSound(folder / "in.wav", sound, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto envelopesOnTheFloor = [&](const std::vector<std::string>& range) {
        std::vector<std::string> arguments{"process", folder / "in.wav", folder / "out.wav", "--plot",
                                           folder / "plot.png"};
        arguments.insert(arguments.end(), range.begin(), range.end());
        EXPECT_TRUE(SucceededQuietly(RunHost(arguments)));
        const Picture picture = ReadPng(folder / "plot.png");
        constexpr int kBelowTheFrame = 40;  // the time axis's labels
        const int bottom = cairo_image_surface_get_height(picture.get()) - kBelowTheFrame;
        return CountColour(picture.get(), kInput, bottom - 4, bottom) +
               CountColour(picture.get(), kOutput, bottom - 4, bottom);
    };

    EXPECT_GT(envelopesOnTheFloor({}), 100);
    EXPECT_EQ(envelopesOnTheFloor({"--plot-range", "2:4"}), 0);
    EXPECT_EQ(envelopesOnTheFloor({"--plot-range", "2.5:"}), 0);
}

}  // namespace
