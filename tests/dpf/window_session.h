// The window of a plug-in used as a person would, on a display and a JACK
// server of the test's own: the pointer clicks boxes and drags sliders in
// whichever host shows it, and the host's output follows. Shared by the
// JACK programs' test and the LV2 plug-ins' in jalv.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "lv2/lv2_ports.h"
#include "dpf/window_geometry.h"
#include "tests/dpf/private_display.h"
#include "tests/lv2/jack_session.h"

inline constexpr float kProbeLevel = 0.5f;

// True when jackd, Xvfb, xdotool and ImageMagick's import are all there.
bool WindowToolsFound();

// Feeds each input of the program a constant level and keeps all that its
// outputs send back.
class LevelProbe {
public:
    LevelProbe(const std::string& server, uint32_t channels);
    ~LevelProbe();
    LevelProbe(const LevelProbe&) = delete;
    LevelProbe& operator=(const LevelProbe&) = delete;

    // The server drops a killed client a little later; a program started
    // before then would take a name of its own and its ports another.
    bool WaitUntilGone(const std::string& program, const PluginVariant& variant);

    // Ports named as the plug-in's audio symbols.
    bool ConnectAround(const std::string& program, const PluginVariant& variant);

    struct Range {
        float low = -1.0f, high = -1.0f;
    };
    // Each channel's lowest and highest level in the next `frames` frames.
    std::vector<Range> Next(std::size_t frames);

private:
    static std::string PortOf(const std::string& program, const PluginVariant& variant, AudioDirection direction,
                              uint32_t channel);
    bool HasPort(const std::string& name) const;
    static int Cycle(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    std::vector<jack_port_t*> sources_, sinks_;
    std::vector<std::vector<float>> recorded_;
    std::atomic<std::size_t> heard_{0};
};

// Where a person sees the template's controls: the window's own
// PointOnControl; and the processor's:
using PointOnWindow = tremolo::dpf::PixelPoint;
// Where a person sees a processor's control in the stereo window, whose
// strip starts right below the template: across it by `share`, in the
// middle of its height.
PointOnWindow OnProcessorControl(ProcessorControlRow row, double share);

// What a person does in the window: clicks on boxes, then one drag of a
// slider from its middle to its top (the largest value) or bottom.
struct WindowCase {
    const char* name;
    uint32_t channels;
    std::vector<uint16_t> clicks;
    uint16_t dragged;
    bool toTop;
    // Then each channel's swing, in shares of the level fed in.
    std::vector<std::pair<float, float>> swings;
};

// Each from the first program (preset), "Gentle": dry 60 %, volumes 40 %,
// the lock on.
extern const std::vector<WindowCase> kWindowCases;

// How a case starts its host and finds the window: the host names its
// JACK client as the JACK programs do ("Tremolo Stereo"), and `window` is
// what xdotool's search looks for after --onlyvisible.
struct WindowHost {
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::string> window;
    std::vector<std::string> environment;  // "NAME=value" for the host alone
};

struct WindowSession {
    std::string display, server;
    std::filesystem::path folder;  // the logs and screenshots
};

// Plays the case in the host and checks what it sounds like; the screen
// goes to `shot` in the session's folder.
void PlayWindowCase(const WindowCase& test, const WindowHost& host, const WindowSession& session,
                    const std::string& shot);
