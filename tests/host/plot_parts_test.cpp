// The parts of the picture worked out apart from cairo: each pixel column's
// band, the dB axis from the data, the title within the width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/envelope_plot.h"
#include "tests/host/test_table.h"

namespace {

// One channel of single windows, the RMS of each given.
Envelope SingleWindows(const std::vector<double>& rms) {
    Envelope envelope;
    envelope.channels.emplace_back();
    for (const double value : rms) envelope.channels[0].push_back({value, value, value, value});
    envelope.windowsInLast = 1;
    return envelope;
}

// Far more windows than columns: each column spans all its windows hold,
// where a line through them filled the column with no sign of its range.
TEST(ColumnBands, SpanTheLowestAndHighestOfTheirWindows) {
    std::vector<double> rms;
    for (int i = 0; i < 1000; ++i) rms.push_back(i % 2 == 0 ? 0.1 : 0.8);
    rms[500] = 0.01;

    const std::vector<ColumnBand> bands = ColumnBands(SingleWindows(rms), 0, 0.01, 10.0, 100);

    ASSERT_EQ(bands.size(), 100u);
    for (std::size_t c = 0; c < bands.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(bands[c].low, c == 50 ? 0.01 : 0.1);
        EXPECT_EQ(bands[c].high, 0.8);
    }
}

// Fewer windows than columns: each window reaches every column it covers,
// and none beyond its end.
TEST(ColumnBands, StretchAWindowOverTheColumnsItCovers) {
    const std::vector<ColumnBand> bands = ColumnBands(SingleWindows({0.2, 0.4}), 0, 0.5, 2.0, 8);

    const std::vector<double> expected{0.2, 0.2, 0.4, 0.4};
    for (std::size_t c = 0; c < bands.size(); ++c) {
        SCOPED_TRACE(c);
        if (c < expected.size()) {
            EXPECT_EQ(bands[c].low, expected[c]);
            EXPECT_EQ(bands[c].high, expected[c]);
        } else {
            EXPECT_GT(bands[c].low, bands[c].high) << "past the envelope's end";
        }
    }
}

TEST(ColumnBands, ReadMergedPointsByTheirWindows) {
    Envelope envelope;
    envelope.channels.push_back({{0.1, 0.3, 0.05, 0.9}, {0.2, 0.2, 0.2, 0.2}});
    envelope.windowsPerPoint = 4;
    envelope.windowsInLast = 2;

    const std::vector<ColumnBand> bands = ColumnBands(envelope, 0, 1.0, 6.0, 3);

    EXPECT_EQ(bands[0].low, 0.05);
    EXPECT_EQ(bands[1].high, 0.9);
    EXPECT_EQ(bands[2].low, 0.2);
    EXPECT_EQ(bands[2].high, 0.2);
}

struct AxisCase : NamedCase {
    double lowest, highest;
    DbAxis axis;
};

class AxisFromData : public testing::TestWithParam<AxisCase> {};

TEST_P(AxisFromData, FitsTheValuesInWholeSteps) {
    const DbAxis axis = AxisFor(GetParam().lowest, GetParam().highest);
    EXPECT_EQ(axis.floor, GetParam().axis.floor);
    EXPECT_EQ(axis.ceiling, GetParam().axis.ceiling);
    EXPECT_EQ(axis.step, GetParam().axis.step);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AxisFromData,
    testing::Values(
        // The gain's top at +2.3 dB: the axis ends at +6, where +12 was always empty.
        AxisCase{{"GainAboveFullScale"}, -21.5, 2.3, {-24, 6, 6}},
        AxisCase{{"AtFullScale"}, -40, 0, {-42, 0, 12}},
        // Near silence is cut at 72 dB below the top, rather than squeezing the rest.
        AxisCase{{"DeepSilence"}, -120, -6, {-78, -6, 12}},
        // A steady signal still gets 12 dB of axis.
        AxisCase{{"Steady"}, -6, -6, {-18, -6, 6}}),
    CaseName());

// Seven units a character, as a plain measure.
double Measured(const std::string& text) { return 7.0 * double(text.size()); }

TEST(FitTitle, WrapsTheParametersBetweenThemWithinTheWidth) {
    const std::vector<std::string> parameters{"DryOut 50 %", "VolL 80 %", "VolR 80 %", "LFrec 9 Hz"};

    const std::vector<std::string> lines = FitTitle("in.wav", parameters, 7.0 * 30, Measured);

    EXPECT_EQ(lines, (std::vector<std::string>{"in.wav: DryOut 50 %,", "VolL 80 %, VolR 80 %,", "LFrec 9 Hz"}));
    for (const std::string& line : lines) EXPECT_LE(Measured(line), 7.0 * 30) << line;
}

TEST(FitTitle, ShortensANameTooWideInItsMiddle) {
    const std::string name = "a-very-long-recording-name-from-a-sunday-in-the-garden.wav";

    const std::vector<std::string> lines = FitTitle(name, {"VolL 80 %"}, 7.0 * 20, Measured);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LE(Measured(lines[0]), 7.0 * 20);
    EXPECT_TRUE(lines[0].starts_with("a-very-")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("n.wav:")) << lines[0];
    EXPECT_NE(lines[0].find("\u2026"), std::string::npos) << lines[0];
}

TEST(FitTitle, CutsANameOnlyBetweenCharacters) {
    std::string name;
    for (int i = 0; i < 40; ++i) name += "\u00e9";  // two bytes each

    const std::string shortened = FitTitle(name, {}, 7.0 * 21, Measured).front();

    for (std::size_t i = 0; i < shortened.size();) {
        const auto lead = static_cast<unsigned char>(shortened[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ASSERT_LE(i + length, shortened.size());
        for (std::size_t k = 1; k < length; ++k)
            ASSERT_EQ(static_cast<unsigned char>(shortened[i + k]) & 0xC0, 0x80) << "cut inside a character";
        i += length;
    }
}

struct PictureNameCase : NamedCase {
    const char* path;
    const PictureType* type;
};

constexpr PictureType kPng = PictureType::Png, kSvg = PictureType::Svg, kPdf = PictureType::Pdf;

class PictureTypeByName : public testing::TestWithParam<PictureNameCase> {};

TEST_P(PictureTypeByName, FollowsTheExtension) {
    const PictureType* type = PictureTypeOfName(GetParam().path);
    if (GetParam().type == nullptr) {
        EXPECT_EQ(type, nullptr);
        return;
    }
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(*type, *GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureTypeByName,
                         testing::Values(PictureNameCase{{"Png"}, "out/env.png", &kPng},
                                         PictureNameCase{{"SvgInCapitals"}, "ENV.SVG", &kSvg},
                                         PictureNameCase{{"Pdf"}, "env.pdf", &kPdf},
                                         PictureNameCase{{"NoExtensionIsPng"}, "dir.d/fifo", &kPng},
                                         PictureNameCase{{"HiddenFileIsPng"}, ".plot", &kPng},
                                         PictureNameCase{{"Jpeg"}, "x.jpg", nullptr},
                                         PictureNameCase{{"Tiff"}, "x.tiff", nullptr}),
                         CaseName());

}  // namespace
