/*
 * Runs a plug-in's window program between the ports of a JACK client, works its controls with
 * simulated mouse events and judges the result by the sound. PlayWindowCase leads: it waits for an
 * earlier program's ports to go, starts the new one, connects the probe around it, finds the
 * window, clicks and drags, then listens. The probe's callback feeds a constant level in and
 * records what comes out, so the lowest and highest samples of a span show the swing the controls
 * produce. The recording and its length heard_ are shared between JACK's thread and the test's.
 */
#include "tests/dpf/window_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "dpf/window_geometry.h"
#include "tests/host/host_runner.h"
#include "ui/settings_dialog_template.h"

namespace fs = std::filesystem;

// True only if each of the four programs has a path and may be executed; an empty path counts as
// not found.
bool WindowToolsFound() {
    for (const char* program : {TREMOLO_JACKD, TREMOLO_XVFB, TREMOLO_XDOTOOL, TREMOLO_IMPORT})
        if (std::string_view(program).empty() || access(program, X_OK) != 0) return false;
    return true;
}

// Joins the named server without starting one. If that fails client_ stays null, which the waiting
// and connecting methods answer with false. The client is not active yet, so Cycle does not run
// until ConnectAround activates it.
LevelProbe::LevelProbe(const std::string& server, uint32_t channels) : recorded_(channels) {
    const auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName);
    client_ = jack_client_open("tremolo_window_probe", options, nullptr, server.c_str());
    if (client_ == nullptr) return;
    for (uint32_t c = 0; c < channels; ++c) {
        const std::string name = std::to_string(c + 1);
        sources_.push_back(
            jack_port_register(client_, ("source_" + name).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
        sinks_.push_back(
            jack_port_register(client_, ("sink_" + name).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        // Thirty seconds per channel, allocated here so that the callback only copies and never
        // allocates on JACK's thread.
        recorded_[c].resize(30 * kJackRate);
    }
    jack_set_process_callback(client_, Cycle, this);
}

// Deactivating first ends the calls to Cycle before the members it uses are destroyed.
LevelProbe::~LevelProbe() {
    if (client_ == nullptr) return;
    jack_deactivate(client_);
    jack_client_close(client_);
}

// A program under the sanitizers on a loaded machine, reading its fonts,
// takes seconds before its ports come up.
constexpr std::chrono::seconds kProgramStart{30};

// A null client gives false, so a missing connection is not taken for a program that has gone.
bool LevelProbe::WaitUntilGone(const std::string& program, const PluginVariant& variant) {
    return client_ != nullptr && WaitFor([&] { return !HasPort(PortOf(program, variant, AudioDirection::Output, 0)); });
}

bool LevelProbe::ConnectAround(const std::string& program, const PluginVariant& variant) {
    if (client_ == nullptr) return false;
    const auto port = [&](AudioDirection direction, uint32_t c) { return PortOf(program, variant, direction, c); };
    // A port that failed to register is a null entry, caught before its name is asked for.
    // Activation has to precede the connections, since JACK refuses to connect the ports of an
    // inactive client.
    if (std::count(sources_.begin(), sources_.end(), nullptr) + std::count(sinks_.begin(), sinks_.end(), nullptr) > 0 ||
        !WaitFor([&] { return HasPort(port(AudioDirection::Output, 0)); }, kProgramStart) ||
        jack_activate(client_) != 0)
        return false;
    // Without a short circuit, each round tries every pair, even after one has failed.
    return WaitFor([&] {
        bool connected = true;
        for (uint32_t c = 0; c < sources_.size(); ++c) {
            connected &= Connected(client_, jack_port_name(sources_[c]), port(AudioDirection::Input, c));
            connected &= Connected(client_, port(AudioDirection::Output, c), jack_port_name(sinks_[c]));
        }
        return connected;
    });
}

// Gives each channel's lowest and highest sample among the next frames, counted from the moment of
// the call. With 1000 recorded and 400 asked for, it waits for 1400 and scans 1000 to 1399. If the
// wait fails or the recording fills up first, the ranges keep their initial values.
std::vector<LevelProbe::Range> LevelProbe::Next(std::size_t frames) {
    std::vector<Range> ranges(recorded_.size());
    const std::size_t from = heard_.load();
    // A full recording no longer grows, so it ends the wait too; the second test then tells
    // whether the span was still completed.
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

std::string LevelProbe::PortOf(const std::string& program, const PluginVariant& variant, AudioDirection direction,
                               uint32_t channel) {
    return program + ":" + AudioSymbol(variant, direction, channel);
}

bool LevelProbe::HasPort(const std::string& name) const { return jack_port_by_name(client_, name.c_str()) != nullptr; }

int LevelProbe::Cycle(jack_nframes_t frames, void* self) {
    auto& probe = *static_cast<LevelProbe*>(self);
    const std::size_t at = probe.heard_.load();
    // Clipped to the space left: with 100 samples free, a cycle of 256 frames records 100 and
    // later cycles none, while the output is still filled whole.
    const std::size_t count = std::min<std::size_t>(frames, probe.recorded_[0].size() - at);
    for (std::size_t c = 0; c < probe.sources_.size(); ++c) {
        auto* out = static_cast<float*>(jack_port_get_buffer(probe.sources_[c], frames));
        std::fill(out, out + frames, kProbeLevel);
        const auto* in = static_cast<const float*>(jack_port_get_buffer(probe.sinks_[c], frames));
        std::copy(in, in + count, probe.recorded_[c].begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Stored after the copies, so that Next reads only samples already written.
    probe.heard_.store(at + count);
    return 0;
}

// The pairs at the end are the lowest and highest output per channel, as shares of kProbeLevel.
// The flag before them sends the drag to the top end.
const std::vector<WindowCase> kWindowCases = {
    {"mono, dry share to 0 %", 1, {}, tremolo::ui::kDryOutSlider, false, {{0.0f, 0.4f}}},
    {"stereo, locked: the right volume does not move", 2, {}, tremolo::ui::kVolRSlider, true,
     {{0.6f, 1.0f}, {0.6f, 1.0f}}},
    {"stereo, locked: the left volume to 100 % takes the right along", 2, {}, tremolo::ui::kVolLSlider, true,
     {{0.6f, 1.6f}, {0.6f, 1.6f}}},
    {"stereo, unlocked: the right volume to 100 % alone", 2, {tremolo::ui::kLockChBox}, tremolo::ui::kVolRSlider,
     true, {{0.6f, 1.0f}, {0.6f, 1.6f}}},
};

// The point at a share of the control's width and half its height, scaled from units to pixels.
// With x 10, cx 40 and share 0.5 it lies at unit 30. A row without a place gives -1, -1.
PointOnWindow OnProcessorControl(ProcessorControlRow row, double share) {
    for (const tremolo::dpf::ProcessorPlace& place : tremolo::dpf::kProcessorPlaces)
        if (place.row == row)
            return {std::lround((place.control.x + share * place.control.cx) * tremolo::dpf::kPixelsPerUnitX),
                    std::lround((place.control.y + place.control.cy / 2.0) * tremolo::dpf::kPixelsPerUnitY)};
    return {-1, -1};
}

void PlayWindowCase(const WindowCase& test, const WindowHost& host, const WindowSession& session,
                    const std::string& shot) {
    const PluginVariant& variant = kPluginVariants[test.channels - 1];
    const std::string title = std::string("Tremolo ") + variant.label;
    LevelProbe probe(session.server, test.channels);
    // Programs of one variant share their port names, so a leftover one would satisfy
    // ConnectAround in place of the new one.
    ASSERT_TRUE(probe.WaitUntilGone(title, variant)) << "the last case's program stays on the server";
    // The data folder in the test's, without a Language.ini: English.
    const std::vector<std::string> environment{"DISPLAY=" + session.display, "JACK_DEFAULT_SERVER=" + session.server,
                                               "JACK_NO_START_SERVER=1",
                                               "TREMOLO_COMMON_DATA=" + session.folder.string()};
    std::vector<std::string> hostEnvironment = environment;
    hostEnvironment.insert(hostEnvironment.end(), host.environment.begin(), host.environment.end());
    BackgroundProgram program(host.program, host.arguments, hostEnvironment, session.folder / "program.log", false);
    ASSERT_TRUE(probe.ConnectAround(title, variant)) << program.Log();

    const auto xdotool = [&environment](const std::vector<std::string>& arguments) {
        const HostRun run = RunProgram(TREMOLO_XDOTOOL, arguments, environment);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    };
    std::vector<std::string> search{"search", "--onlyvisible"};
    search.insert(search.end(), host.window.begin(), host.window.end());
    std::string window;
    // Calls RunProgram directly because a search fails until the window shows, and the xdotool
    // helper would record each failure against the test. Of several matches the first line is
    // taken.
    ASSERT_TRUE(WaitFor([&] {
        const HostRun found = RunProgram(TREMOLO_XDOTOOL, search, environment);
        window = found.out.substr(0, found.out.find('\n'));
        return found.exitCode == 0 && !window.empty();
    })) << program.Log();
    const auto moveTo = [&window](PointOnWindow point) {
        return std::vector<std::string>{"mousemove", "--window", window, std::to_string(point.x),
                                        std::to_string(point.y)};
    };

    probe.Next(kJackRate / 4);  // the silence before the connections carry the level
    for (const uint16_t box : test.clicks) {
        std::vector<std::string> click = moveTo(tremolo::dpf::PointOnControl(box, 0.5));
        click.insert(click.end(), {"click", "1"});
        xdotool(click);
    }
    // Move, press, move and release go in one xdotool run. The end shares -0.2 and 1.2 lie outside
    // 0 to 1, so the pointer passes the control's end instead of stopping short.
    std::vector<std::string> drag = moveTo(tremolo::dpf::PointOnControl(test.dragged, 0.5));
    drag.insert(drag.end(), {"mousedown", "1"});
    const std::vector<std::string> end = moveTo(tremolo::dpf::PointOnControl(test.dragged, test.toTop ? -0.2 : 1.2));
    drag.insert(drag.end(), end.begin(), end.end());
    drag.insert(drag.end(), {"mouseup", "1"});
    xdotool(drag);

    // The window takes the events when it next runs, later on a busy
    // machine: listen in spans longer than a cycle of the swing until it
    // sounds as expected, for a few seconds at most.
    const auto near = [](float heard, float share) { return std::abs(heard - kProbeLevel * share) < 0.01f; };
    const auto expected = [&](const std::vector<LevelProbe::Range>& heard) {
        for (std::size_t c = 0; c < test.channels; ++c)
            if (!near(heard[c].low, test.swings[c].first) || !near(heard[c].high, test.swings[c].second)) return false;
        return true;
    };
    std::vector<LevelProbe::Range> heard;
    // Listens at least once and at most ten times 0.4 s, 4 s in all, well within the recording. A
    // span that straddles the change fails and the next starts afresh.
    for (int span = 0; span < 10 && (span == 0 || !expected(heard)); ++span) heard = probe.Next(kJackRate * 2 / 5);
    // Taken before the levels are checked, so a failing case leaves its picture too.
    const HostRun taken = RunProgram(TREMOLO_IMPORT, {"-window", "root", (session.folder / shot).string()}, environment);
    EXPECT_EQ(taken.exitCode, 0) << taken.err;
    for (std::size_t c = 0; c < test.channels; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c + 1) + ", in " + shot);
        EXPECT_NEAR(heard[c].low, kProbeLevel * test.swings[c].first, 0.01f);
        EXPECT_NEAR(heard[c].high, kProbeLevel * test.swings[c].second, 0.01f);
    }
}
