// --plot: a PNG beside the output with, per channel, the envelopes and the
// oscillator's gain drawn over them.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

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

}  // namespace
