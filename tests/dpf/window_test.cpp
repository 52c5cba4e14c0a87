// The JACK programs' windows on a display and a JACK server of the test's
// own, used as a person would: the pointer clicks boxes and drags sliders,
// and the programs' output follows. A screenshot after each case stays in
// the build tree beside the logs.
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

constexpr float kLevel = 0.5f;

// Feeds each input of the program a constant level and keeps all that its
// outputs send back.
class LevelProbe {
public:
    LevelProbe(const std::string& server, uint32_t channels) : recorded_(channels) {
        const auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName);
        client_ = jack_client_open("tremolo_window_probe", options, nullptr, server.c_str());
        if (client_ == nullptr) return;
        for (uint32_t c = 0; c < channels; ++c) {
            const std::string name = std::to_string(c + 1);
            sources_.push_back(
                jack_port_register(client_, ("source_" + name).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
            sinks_.push_back(
                jack_port_register(client_, ("sink_" + name).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
            recorded_[c].resize(30 * kJackRate);
        }
        jack_set_process_callback(client_, Cycle, this);
    }
    ~LevelProbe() {
        if (client_ == nullptr) return;
        jack_deactivate(client_);
        jack_client_close(client_);
    }
    LevelProbe(const LevelProbe&) = delete;
    LevelProbe& operator=(const LevelProbe&) = delete;

    // The server drops a killed client a little later; a program started
    // before then would take a name of its own and its ports another.
    bool WaitUntilGone(const std::string& program, const PluginVariant& variant) {
        return client_ != nullptr && WaitFor([&] { return !HasPort(PortOf(program, variant, AudioDirection::Output, 0)); });
    }

    // Ports named as the plug-in's audio symbols.
    bool ConnectAround(const std::string& program, const PluginVariant& variant) {
        if (client_ == nullptr) return false;
        const auto port = [&](AudioDirection direction, uint32_t c) { return PortOf(program, variant, direction, c); };
        if (std::count(sources_.begin(), sources_.end(), nullptr) + std::count(sinks_.begin(), sinks_.end(), nullptr) >
                0 ||
            !WaitFor([&] { return HasPort(port(AudioDirection::Output, 0)); }) || jack_activate(client_) != 0)
            return false;
        return WaitFor([&] {
            bool connected = true;
            for (uint32_t c = 0; c < sources_.size(); ++c) {
                connected &= Connected(client_, jack_port_name(sources_[c]), port(AudioDirection::Input, c));
                connected &= Connected(client_, port(AudioDirection::Output, c), jack_port_name(sinks_[c]));
            }
            return connected;
        });
    }

    struct Range {
        float low = -1.0f, high = -1.0f;
    };
    // Each channel's lowest and highest level in the next `frames` frames.
    std::vector<Range> Next(std::size_t frames) {
        std::vector<Range> ranges(recorded_.size());
        const std::size_t from = heard_.load();
        if (!WaitFor([&] { return heard_.load() >= from + frames || heard_.load() == recorded_[0].size(); }) ||
            heard_.load() < from + frames)
            return ranges;
        for (std::size_t c = 0; c < recorded_.size(); ++c) {
            const auto begin = recorded_[c].begin() + static_cast<std::ptrdiff_t>(from);
            const auto [low, high] = std::minmax_element(begin, begin + static_cast<std::ptrdiff_t>(frames));
            ranges[c] = {*low, *high};
        }
        return ranges;
    }

private:
    static std::string PortOf(const std::string& program, const PluginVariant& variant, AudioDirection direction,
                              uint32_t channel) {
        return program + ":" + AudioSymbol(variant, direction, channel);
    }
    bool HasPort(const std::string& name) const { return jack_port_by_name(client_, name.c_str()) != nullptr; }

    static int Cycle(jack_nframes_t frames, void* self) {
        auto& probe = *static_cast<LevelProbe*>(self);
        const std::size_t at = probe.heard_.load();
        const std::size_t count = std::min<std::size_t>(frames, probe.recorded_[0].size() - at);
        for (std::size_t c = 0; c < probe.sources_.size(); ++c) {
            auto* out = static_cast<float*>(jack_port_get_buffer(probe.sources_[c], frames));
            std::fill(out, out + frames, kLevel);
            const auto* in = static_cast<const float*>(jack_port_get_buffer(probe.sinks_[c], frames));
            std::copy(in, in + count, probe.recorded_[c].begin() + static_cast<std::ptrdiff_t>(at));
        }
        probe.heard_.store(at + count);
        return 0;
    }

    jack_client_t* client_ = nullptr;
    std::vector<jack_port_t*> sources_, sinks_;
    std::vector<std::vector<float>> recorded_;
    std::atomic<std::size_t> heard_{0};
};

// An X server of the test's own; it writes the display's number when it
// accepts clients, on a line of its own after any warnings (the displays
// that other servers of the machine hold).
class Display {
public:
    explicit Display(const fs::path& folder)
        : server_(TREMOLO_XVFB, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
                  folder / "xvfb.log", false) {
        WaitFor([&] {
            const std::string log = server_.Log();
            for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1)
                if (end > start && log.find_first_not_of("0123456789", start) == end)
                    name_ = ":" + log.substr(start, end - start);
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
            return {std::lround((row.x + row.cx / 2.0) * tremolo::dpf::kPixelsPerUnitX),
                    std::lround((row.y + share * row.cy) * tremolo::dpf::kPixelsPerUnitY)};
    return {-1, -1};
}

// What a person does in the window: clicks on boxes, then one drag of a
// slider from its middle to its top (the largest value) or bottom.
struct WindowCase {
    const char* name;
    const char* jackProgram;
    uint32_t channels;
    std::vector<uint16_t> clicks;
    uint16_t dragged;
    bool toTop;
    // Then each channel's swing, in shares of the level fed in.
    std::vector<std::pair<float, float>> swings;
};

// The first program, "Gentle", in both: dry 60 %, volumes 40 %, the lock on.
const WindowCase kWindowCases[] = {
    {"mono, dry share to 0 %", TREMOLO_JACK_MONO, 1, {}, tremolo::ui::kDryOutSlider, false, {{0.0f, 0.4f}}},
    {"stereo, locked: the right volume does not move", TREMOLO_JACK_STEREO, 2, {}, tremolo::ui::kVolRSlider, true,
     {{0.6f, 1.0f}, {0.6f, 1.0f}}},
    {"stereo, locked: the left volume to 100 % takes the right along", TREMOLO_JACK_STEREO, 2, {},
     tremolo::ui::kVolLSlider, true, {{0.6f, 1.6f}, {0.6f, 1.6f}}},
    {"stereo, unlocked: the right volume to 100 % alone", TREMOLO_JACK_STEREO, 2, {tremolo::ui::kLockChBox},
     tremolo::ui::kVolRSlider, true, {{0.6f, 1.0f}, {0.6f, 1.6f}}},
};

TEST(DawWindow, PointerActionsReachTheSound) {
    for (const char* program : {TREMOLO_JACKD, TREMOLO_XVFB, TREMOLO_XDOTOOL, TREMOLO_IMPORT})
        if (std::string_view(program).empty() || access(program, X_OK) != 0)
            GTEST_SKIP() << "needs jackd, Xvfb, xdotool and ImageMagick's import; one is missing";
    const fs::path folder = fs::path(TREMOLO_WINDOW_ARTIFACTS);
    fs::create_directories(folder);
    const Display display(folder);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const JackServer server(TREMOLO_JACKD, folder);
    ASSERT_TRUE(server.Ready()) << server.Log();

    const StoredValues& first = ProgramAt(kPluginVariants[1], 0).values;
    ASSERT_TRUE(first[0] == 60 && first[1] == 40 && first[2] == 40 && first[8] == 1)
        << "the cases expect the first program to be Gentle";

    int number = 0;
    for (const WindowCase& test : kWindowCases) {
        SCOPED_TRACE(test.name);
        const PluginVariant& variant = kPluginVariants[test.channels - 1];
        const std::string title = std::string("Tremolo ") + variant.label;
        LevelProbe probe(server.Name(), test.channels);
        ASSERT_TRUE(probe.WaitUntilGone(title, variant)) << "the last case's program stays on the server";
        // The data folder in the test's, without a Language.ini: English.
        const std::vector<std::string> environment{"DISPLAY=" + display.Name(),
                                                   "JACK_DEFAULT_SERVER=" + server.Name(), "JACK_NO_START_SERVER=1",
                                                   "TREMOLO_COMMON_DATA=" + folder.string()};
        BackgroundProgram program(test.jackProgram, {}, environment, folder / "program.log", false);
        ASSERT_TRUE(probe.ConnectAround(title, variant)) << program.Log();

        const auto xdotool = [&environment](const std::vector<std::string>& arguments) {
            const HostRun run = RunProgram(TREMOLO_XDOTOOL, arguments, environment);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            return run.out;
        };
        std::string window;
        ASSERT_TRUE(WaitFor([&] {
            const HostRun found = RunProgram(TREMOLO_XDOTOOL, {"search", "--onlyvisible", "--name", "^" + title + "$"},
                                             environment);
            window = found.out.substr(0, found.out.find('\n'));
            return found.exitCode == 0 && !window.empty();
        })) << program.Log();
        const auto moveTo = [&window](PointOnWindow point) {
            return std::vector<std::string>{"mousemove", "--window", window, std::to_string(point.x),
                                            std::to_string(point.y)};
        };

        probe.Next(kJackRate / 4);  // the silence before the connections carry the level
        for (const uint16_t box : test.clicks) {
            std::vector<std::string> click = moveTo(OnControl(box, 0.5));
            click.insert(click.end(), {"click", "1"});
            xdotool(click);
        }
        std::vector<std::string> drag = moveTo(OnControl(test.dragged, 0.5));
        drag.insert(drag.end(), {"mousedown", "1"});
        const std::vector<std::string> end = moveTo(OnControl(test.dragged, test.toTop ? -0.2 : 1.2));
        drag.insert(drag.end(), end.begin(), end.end());
        drag.insert(drag.end(), {"mouseup", "1"});
        xdotool(drag);

        // The window takes the events when it next runs, later on a busy
        // machine: listen in spans longer than a cycle of the swing until it
        // sounds as expected, for a few seconds at most.
        const auto near = [](float heard, float share) { return std::abs(heard - kLevel * share) < 0.01f; };
        const auto expected = [&](const std::vector<LevelProbe::Range>& heard) {
            for (std::size_t c = 0; c < test.channels; ++c)
                if (!near(heard[c].low, test.swings[c].first) || !near(heard[c].high, test.swings[c].second))
                    return false;
            return true;
        };
        std::vector<LevelProbe::Range> heard;
        for (int span = 0; span < 10 && (span == 0 || !expected(heard)); ++span) heard = probe.Next(kJackRate * 2 / 5);
        const std::string shot = "window-" + std::to_string(++number) + ".png";
        const HostRun taken = RunProgram(TREMOLO_IMPORT, {"-window", "root", (folder / shot).string()}, environment);
        EXPECT_EQ(taken.exitCode, 0) << taken.err;
        for (std::size_t c = 0; c < test.channels; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c + 1) + ", in " + shot);
            EXPECT_NEAR(heard[c].low, kLevel * test.swings[c].first, 0.01f);
            EXPECT_NEAR(heard[c].high, kLevel * test.swings[c].second, 0.01f);
        }
    }
}

}  // namespace
