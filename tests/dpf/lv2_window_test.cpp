// The LV2 plug-ins' windows in jalv.gtk3, which embeds them through suil,
// on a display and a JACK server of the test's own: the same pointer
// actions as in the JACK programs' windows, from the same preset, reach the
// sound. A screenshot after each case stays in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/dpf/window_session.h"
#include "tests/host/host_runner.h"

namespace {

namespace fs = std::filesystem;

// The bundle alone on the search path; under the sanitizers, their runtime
// for the plug-in's modules in the host's process.
std::vector<std::string> Lv2Environment() {
    std::vector<std::string> environment{"LV2_PATH=" TREMOLO_LV2_PATH, "ASAN_OPTIONS=detect_leaks=0"};
    const std::string preload = TREMOLO_LV2_TOOL_PRELOAD;
    if (!preload.empty()) environment.push_back("LD_PRELOAD=" + preload);
    return environment;
}

// jalv, named as the JACK program is, from the preset the cases expect; the
// window is the plug-in's own, inside jalv's, with the framework's class.
WindowHost Jalv(const PluginVariant& variant) {
    const std::string title = std::string("Tremolo ") + variant.label;
    return {TREMOLO_JALV_GTK,
            {"--jack-name", title, "--exact-jack-name", "--preset", std::string(variant.uri) + ":preset:gentle",
             variant.uri},
            {"--class", "^Quorvel-" + title + "$"},
            Lv2Environment()};
}

TEST(Lv2Window, PointerActionsInJalvReachTheSound) {
    if (!WindowToolsFound() || std::string_view(TREMOLO_JALV_GTK).empty())
        GTEST_SKIP() << "needs jalv.gtk3, jackd, Xvfb, xdotool and ImageMagick's import; one is missing";
    if (!std::string_view(TREMOLO_LV2_TOOL_PRELOAD).empty())
        GTEST_SKIP() << "under the sanitizers: jalv.gtk3 needs their runtime preloaded for the modules, and with "
                        "it preloaded hangs before it reads its options";
    const fs::path folder = fs::path(TREMOLO_LV2_WINDOW_ARTIFACTS);
    fs::create_directories(folder);
    const PrivateDisplay display(TREMOLO_XVFB, folder);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const JackServer server(TREMOLO_JACKD, folder);
    ASSERT_TRUE(server.Ready()) << server.Log();

    int number = 0;
    for (const WindowCase& test : kWindowCases) {
        SCOPED_TRACE(test.name);
        PlayWindowCase(test, Jalv(kPluginVariants[test.channels - 1]), {display.Name(), server.Name(), folder},
                       "lv2-window-" + std::to_string(++number) + ".png");
    }
}

// What an LV2 host reads of the window: lv2info lists it with its module.
TEST(Lv2Window, Lv2InfoListsTheWindow) {
    for (const PluginVariant& variant : kPluginVariants) {
        SCOPED_TRACE(variant.label);
        const HostRun run = RunProgram(TREMOLO_LV2INFO, {variant.uri}, Lv2Environment());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::size_t listed = run.out.find("\t\t" + WindowUri(variant) + "\n");
        ASSERT_NE(listed, std::string::npos) << run.out;
        const std::string entry = run.out.substr(listed, run.out.find("\tData URIs:", listed) - listed);
        EXPECT_NE(entry.find("Class:  http://lv2plug.in/ns/extensions/ui#X11UI"), std::string::npos) << entry;
        EXPECT_NE(entry.find(std::string("/tremolo-") + (variant.channels == 2 ? "stereo" : "mono") + "-window.so"),
                  std::string::npos)
            << entry;
    }
}

}  // namespace
