// The JACK program's window on a display and a JACK server of the test's
// own, used as a person would: the pointer drags the dry share's slider to
// the bottom, and the program's output loses its dry part. Screenshots
// before and after stay in the build tree beside the logs.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dpf/bundled_programs.h"
#include "dpf/window_geometry.h"
#include "tests/host/host_runner.h"
#include "tests/lv2/jack_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr float kLevel = 0.5f;

// Feeds the program a constant level and keeps all it sends back.
class LevelProbe {
public:
    explicit LevelProbe(const std::string& server) {
        const auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName);
        client_ = jack_client_open("tremolo_window_probe", options, nullptr, server.c_str());
        if (client_ == nullptr) return;
        source_ = jack_port_register(client_, "source", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        sink_ = jack_port_register(client_, "sink", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, Cycle, this);
    }
    ~LevelProbe() {
        if (client_ == nullptr) return;
        jack_deactivate(client_);
        jack_client_close(client_);
    }
    LevelProbe(const LevelProbe&) = delete;
    LevelProbe& operator=(const LevelProbe&) = delete;

    bool ConnectAround(const std::string& program) {
        if (client_ == nullptr || source_ == nullptr || sink_ == nullptr) return false;
        if (!WaitFor([&] { return jack_port_by_name(client_, (program + ":out").c_str()) != nullptr; })) return false;
        return jack_activate(client_) == 0 &&
               jack_connect(client_, jack_port_name(source_), (program + ":in").c_str()) == 0 &&
               jack_connect(client_, (program + ":out").c_str(), jack_port_name(sink_)) == 0;
    }

    // The lowest and highest level of the next `frames` frames heard.
    std::pair<float, float> Range(std::size_t frames) {
        const std::size_t from = heard_.load();
        if (!WaitFor([&] { return heard_.load() >= from + frames || heard_.load() == recorded_.size(); }) ||
            heard_.load() < from + frames)
            return {-1.0f, -1.0f};
        const auto begin = recorded_.begin() + static_cast<std::ptrdiff_t>(from);
        const auto [low, high] = std::minmax_element(begin, begin + static_cast<std::ptrdiff_t>(frames));
        return {*low, *high};
    }

private:
    static int Cycle(jack_nframes_t frames, void* self) {
        auto& probe = *static_cast<LevelProbe*>(self);
        auto* out = static_cast<float*>(jack_port_get_buffer(probe.source_, frames));
        std::fill(out, out + frames, kLevel);
        const auto* in = static_cast<const float*>(jack_port_get_buffer(probe.sink_, frames));
        const std::size_t at = probe.heard_.load();
        const std::size_t count = std::min<std::size_t>(frames, probe.recorded_.size() - at);
        std::copy(in, in + count, probe.recorded_.begin() + static_cast<std::ptrdiff_t>(at));
        probe.heard_.store(at + count);
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* source_ = nullptr;
    jack_port_t* sink_ = nullptr;
    std::vector<float> recorded_ = std::vector<float>(30 * kJackRate);
    std::atomic<std::size_t> heard_{0};
};

// An X server of the test's own; it writes the display's number when it
// accepts clients.
class Display {
public:
    explicit Display(const fs::path& folder)
        : server_(TREMOLO_XVFB, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
                  folder / "xvfb.log", false) {
        WaitFor([&] {
            const std::string log = server_.Log();
            const std::size_t end = log.find('\n');
            if (end != std::string::npos && end > 0 && log.find_first_not_of("0123456789") == end)
                name_ = ":" + log.substr(0, end);
            return !name_.empty() || !server_.Running();
        });
    }
    const std::string& Name() const { return name_; }

private:
    BackgroundProgram server_;
    std::string name_;
};

struct PointOnWindow {
    long x, y;
};

// Where a person sees the template's control: the middle of it across, and
// down its height by `share`.
PointOnWindow OnControl(uint16_t id, double share) {
    for (const tremolo::ui::ControlRow& row : tremolo::ui::kSettingsControls)
        if (row.id == id)
            return {std::lround((row.x + row.cx / 2.0) * tremolo::daw::kPixelsPerUnitX),
                    std::lround((row.y + share * row.cy) * tremolo::daw::kPixelsPerUnitY)};
    return {-1, -1};
}

float FirstProgramShare(const char16_t* key) {
    const StoredValues& first = ProgramAt(kPluginVariants[0], 0).values;
    for (std::size_t row = 0; row < kParameterCount; ++row)
        if (std::u16string_view(kParameterTable[row].key) == key) return static_cast<float>(first[row]) / 100.0f;
    return -1.0f;
}

TEST(DawWindow, APointerDragOnTheDrySliderReachesTheSound) {
    for (const char* program : {TREMOLO_JACKD, TREMOLO_XVFB, TREMOLO_XDOTOOL, TREMOLO_IMPORT})
        if (std::string_view(program).empty() || access(program, X_OK) != 0)
            GTEST_SKIP() << "needs jackd, Xvfb, xdotool and ImageMagick's import; one is missing";
    const fs::path folder = fs::path(TREMOLO_WINDOW_ARTIFACTS);
    fs::create_directories(folder);

    const Display display(folder);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const JackServer server(TREMOLO_JACKD, folder);
    ASSERT_TRUE(server.Ready()) << server.Log();
    LevelProbe probe(server.Name());
    // The data folder in the test's, without a Language.ini: English.
    const std::vector<std::string> environment{"DISPLAY=" + display.Name(), "JACK_DEFAULT_SERVER=" + server.Name(),
                                               "JACK_NO_START_SERVER=1", "TREMOLO_COMMON_DATA=" + folder.string()};
    BackgroundProgram program(TREMOLO_JACK_PROGRAM, {}, environment, folder / "program.log", false);
    ASSERT_TRUE(probe.ConnectAround("Tremolo Mono")) << program.Log();

    const auto xdotool = [&environment](std::vector<std::string> arguments) {
        return RunProgram(TREMOLO_XDOTOOL, arguments, environment);
    };
    std::string window;
    ASSERT_TRUE(WaitFor([&] {
        const HostRun found = xdotool({"search", "--onlyvisible", "--name", "^Tremolo Mono$"});
        window = found.out.substr(0, found.out.find('\n'));
        return found.exitCode == 0 && !window.empty();
    })) << program.Log();
    const auto screenshot = [&](const char* name) {
        const HostRun shot = RunProgram(TREMOLO_IMPORT, {"-window", "root", (folder / name).string()}, environment);
        EXPECT_EQ(shot.exitCode, 0) << shot.err;
    };

    // The first program: the dry share at the bottom of each swing.
    const float dry = FirstProgramShare(u"DryOut"), wet = FirstProgramShare(u"VolL");
    ASSERT_GT(dry, 0.1f);
    probe.Range(kJackRate / 4);  // the silence before the connections carry the level
    const auto before = probe.Range(kJackRate / 2);
    EXPECT_NEAR(before.first, kLevel * dry, 0.01f);
    screenshot("tremolo-mono-window.png");

    const PointOnWindow grab = OnControl(tremolo::ui::kDryOutSlider, 0.5);
    const PointOnWindow bottom = OnControl(tremolo::ui::kDryOutSlider, 1.0);
    const HostRun drag = xdotool({"mousemove", "--window", window, std::to_string(grab.x), std::to_string(grab.y),
                                  "mousedown", "1", "mousemove", "--window", window, std::to_string(bottom.x),
                                  std::to_string(bottom.y + 20), "mouseup", "1"});
    ASSERT_EQ(drag.exitCode, 0) << drag.err;
    std::this_thread::sleep_for(200ms);
    screenshot("tremolo-mono-window-dry-0.png");

    // No dry share left: the swing goes down to silence.
    const auto after = probe.Range(kJackRate / 2);
    EXPECT_NEAR(after.first, 0.0f, 0.01f) << program.Log();
    EXPECT_NEAR(after.second, kLevel * wet, 0.01f);
}

}  // namespace
