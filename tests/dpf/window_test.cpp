// The JACK programs' windows on a display and a JACK server of the test's
// own, used as a person would: the pointer clicks boxes and drags sliders,
// and the programs' output follows. A screenshot after each case stays in
// the build tree beside the logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dpf/bundled_programs.h"
#include "tests/dpf/window_session.h"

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

}  // namespace
