// The JACK programs' windows on a display and a JACK server of the test's
// own, used as a person would: the pointer clicks boxes and drags sliders,
// and the programs' output follows; with a Language.ini naming the German
// library, the window's own texts are German too. A screenshot after each
// case stays in the build tree beside the logs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dpf/bundled_programs.h"
#include "dpf/window_geometry.h"
#include "tests/dpf/window_session.h"
#include "tests/host/host_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(DawWindow, PointerActionsReachTheSound) {
    if (!WindowToolsFound()) GTEST_SKIP() << "needs jackd, Xvfb, xdotool and ImageMagick's import; one is missing";
    const fs::path folder = fs::path(TREMOLO_WINDOW_ARTIFACTS);
    fs::create_directories(folder);
    const PrivateDisplay display(TREMOLO_XVFB, folder);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const JackServer server(TREMOLO_JACKD, folder);
    ASSERT_TRUE(server.Ready()) << server.Log();

    const StoredValues& first = ProgramAt(kPluginVariants[1], 0).values;
    ASSERT_TRUE(first[0] == 60 && first[1] == 40 && first[2] == 40 && first[8] == 1)
        << "the cases expect the first program to be Gentle";

    int number = 0;
    for (const WindowCase& test : kWindowCases) {
        SCOPED_TRACE(test.name);
        const std::string title = std::string("Tremolo ") + kPluginVariants[test.channels - 1].label;
        const WindowHost program{test.channels == 2 ? TREMOLO_JACK_STEREO : TREMOLO_JACK_MONO, {},
                                 {"--name", "^" + title + "$"}, {}};
        PlayWindowCase(test, program, {display.Name(), server.Name(), folder},
                       "window-" + std::to_string(++number) + ".png");
    }
}

// A window's grey levels, as ImageMagick writes them in a binary PGM.
struct GreyShot {
    int width = 0, height = 0;
    std::vector<unsigned char> level;
};

GreyShot ReadGreyShot(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    GreyShot shot;
    int most = 0;
    in >> magic >> shot.width >> shot.height >> most;
    in.get();  // the one white space before the levels
    if (!in || magic != "P5" || most != 255 || shot.width <= 0 || shot.height <= 0) return {};
    shot.level.assign(std::istreambuf_iterator<char>(in), {});
    if (shot.level.size() != static_cast<std::size_t>(shot.width) * shot.height) return {};
    return shot;
}

// The mean difference of two shots of the same size across a unit
// rectangle of the window.
double MeanDifferenceIn(const GreyShot& a, const GreyShot& b, const tremolo::dpf::UnitRect& rect) {
    const auto pixel = [](double units, double perUnit) { return static_cast<int>(std::lround(units * perUnit)); };
    const int left = pixel(rect.x, tremolo::dpf::kPixelsPerUnitX), right = pixel(rect.x + rect.cx, tremolo::dpf::kPixelsPerUnitX);
    const int top = pixel(rect.y, tremolo::dpf::kPixelsPerUnitY), bottom = pixel(rect.y + rect.cy, tremolo::dpf::kPixelsPerUnitY);
    double sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * a.width + x;
            sum += std::abs(int(a.level[at]) - int(b.level[at]));
        }
    return sum / ((right - left) * (bottom - top));
}

// The stereo program's window once drawn, with `dataFolder` as its data
// folder; its screenshot stays there as window.png.
GreyShot ShotOfStereoWindow(const fs::path& dataFolder, const std::string& display, const std::string& server) {
    const std::vector<std::string> environment{"DISPLAY=" + display, "JACK_DEFAULT_SERVER=" + server,
                                               "JACK_NO_START_SERVER=1", "TREMOLO_COMMON_DATA=" + dataFolder.string()};
    BackgroundProgram program(TREMOLO_JACK_STEREO, {}, environment, dataFolder / "program.log", false);
    std::string window;
    const bool found = WaitFor(
        [&] {
            const HostRun search = RunProgram(TREMOLO_XDOTOOL, {"search", "--onlyvisible", "--name", "^Tremolo Stereo$"},
                                              environment);
            window = search.out.substr(0, search.out.find('\n'));
            return search.exitCode == 0 && !window.empty();
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(found) << program.Log();
    if (!found) return {};
    // Drawn: its face, the lightest grey it paints, covers most of it.
    GreyShot shot;
    const fs::path grey = dataFolder / "window.pgm";
    const bool drawn = WaitFor([&] {
        RunProgram(TREMOLO_IMPORT, {"-window", window, "-depth", "8", "pgm:" + grey.string()}, environment);
        shot = ReadGreyShot(grey);
        std::size_t face = 0;
        for (const unsigned char level : shot.level) face += level >= 230 && level <= 236;
        return !shot.level.empty() && face * 2 > shot.level.size();
    });
    EXPECT_TRUE(drawn) << program.Log();
    const HostRun taken = RunProgram(TREMOLO_IMPORT, {"-window", window, (dataFolder / "window.png").string()}, environment);
    EXPECT_EQ(taken.exitCode, 0) << taken.err;
    return drawn ? shot : GreyShot{};
}

// The processor's names are drawn from the German library's string table:
// where they stand the window differs from the English one, and nowhere
// else in the processor's strip.
TEST(DawWindow, GermanWhereLanguageIniSaysSo) {
    if (!WindowToolsFound()) GTEST_SKIP() << "needs jackd, Xvfb, xdotool and ImageMagick's import; one is missing";
    const fs::path folder = fs::path(TREMOLO_WINDOW_ARTIFACTS) / "languages";
    const fs::path english = folder / "english", german = folder / "german";
    // The product's folder in the data folder: no settings file beside the
    // program names another product.
    const fs::path product = fs::path("Quorvel") / "Brisolde 5.0";
    fs::create_directories(english);
    fs::remove(english / product / "Language.ini");
    fs::create_directories(german / product);
    std::ofstream(german / product / "Language.ini") << "[Language]\r\nPath=" << TREMOLO_GERMAN_LIBRARY << "\r\n";
    const PrivateDisplay display(TREMOLO_XVFB, folder);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const JackServer server(TREMOLO_JACKD, folder);
    ASSERT_TRUE(server.Ready()) << server.Log();

    const GreyShot inEnglish = ShotOfStereoWindow(english, display.Name(), server.Name());
    const GreyShot inGerman = ShotOfStereoWindow(german, display.Name(), server.Name());
    ASSERT_FALSE(inEnglish.level.empty());
    ASSERT_FALSE(inGerman.level.empty());
    ASSERT_EQ(inGerman.width, inEnglish.width);
    ASSERT_EQ(inGerman.height, inEnglish.height);
    for (const tremolo::dpf::ProcessorPlace& place : tremolo::dpf::kProcessorPlaces) {
        SCOPED_TRACE("processor row " + std::to_string(place.row));
        // A switch's name stands beside its box, in the control's place.
        const tremolo::dpf::UnitRect& name = place.row == kSyncRow ? place.control : place.label;
        EXPECT_GT(MeanDifferenceIn(inGerman, inEnglish, name), 1.0) << "the name is drawn in English";
    }
    const auto& phase = tremolo::dpf::kProcessorPlaces[1];
    ASSERT_EQ(phase.row, kPhaseRow);
    EXPECT_EQ(MeanDifferenceIn(inGerman, inEnglish, phase.control), 0.0) << "the slider differs, not only the texts";
}

}  // namespace
