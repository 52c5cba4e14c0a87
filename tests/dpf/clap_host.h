// A small CLAP host: loads a module, makes one plug-in of it, and runs it
// on whole buffers with parameter changes, as a DAW would; it opens the
// plug-in's window in an X11 window of its own and runs the timers the
// window asks for.
#pragma once

#include <clap/entry.h>
#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/dpf/audio_blocks.h"

// A module open for the test's lifetime; its entry initialised.
class ClapModule {
public:
    explicit ClapModule(const std::string& path);
    ~ClapModule();
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    const clap_plugin_factory_t& Factory() const { return *factory_; }

private:
    void* handle_ = nullptr;
    const clap_plugin_entry_t* entry_ = nullptr;
    const clap_plugin_factory_t* factory_ = nullptr;
};

struct ParameterChange {
    uint32_t frame;  // into the block
    clap_id id;
    double value;
};

// The transport at `frame` of the song, rolling in 4/4 from frame 0.
clap_event_transport_t RollingTransport(int64_t frame, double sampleRate, double bpm);

// What the plug-in asked of the host's main thread: the timers it runs its
// window's idle on, and how often it told of new limits of its size.
struct MainThreadRequests {
    std::vector<clap_id> timers;
    clap_id nextTimer = 1;
    int hintsChanged = 0;
};


// One activated, processing instance of the module's first plug-in.
class ClapInstance {
public:
    ClapInstance(const ClapModule& module, double sampleRate, uint32_t maxBlock);
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    // As a host does when its sample rate changes.
    void Reactivate(double sampleRate, uint32_t maxBlock);

    const clap_plugin_t& Plugin() const { return *plugin_; }
    const clap_plugin_descriptor_t& Descriptor() const { return *plugin_->desc; }
    const clap_plugin_params_t& Params() const { return *params_; }
    uint32_t ParameterCount() const { return params_->count(plugin_); }
    clap_param_info_t ParameterInfo(uint32_t index) const;
    double ParameterValue(clap_id id) const;

    std::vector<uint8_t> SaveState() const;
    bool LoadState(const std::vector<uint8_t>& state);

    // Processes `input` in blocks of `block` frames, each change at its
    // frame of the whole input. With `bpm` the transport rolls, in 4/4 from
    // the input's first frame.
    Channels Process(const Channels& input, uint32_t block, const std::vector<ParameterChange>& changes = {},
                     std::optional<double> bpm = std::nullopt);
    // One process call on buffers of the plug-in's channels, with the events
    // and the transport given: nothing allocated, for timing.
    void ProcessBlock(float* const* in, float* const* out, uint32_t frames,
                      const std::vector<clap_event_param_value_t>& events = {},
                      const clap_event_transport_t* transport = nullptr);

    // Calls each timer the plug-in has registered once, as a host's main
    // loop does when they are due. On the main thread only, as the rest of
    // the window's calls.
    void RunTimers();
    const MainThreadRequests& Requests() const { return requests_; }

private:
    static const void* HostExtension(const clap_host_t* host, const char* id);
    static ClapInstance& Of(const clap_host_t* host) { return *static_cast<ClapInstance*>(host->host_data); }

    clap_host_t host_{};
    MainThreadRequests requests_;
    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_params_t* params_ = nullptr;
    const clap_plugin_state_t* state_ = nullptr;
    double sampleRate_;
    uint32_t channels_;
    int64_t steadyTime_ = 0;
};

struct WindowSize {
    uint32_t width, height;
    bool operator==(const WindowSize&) const = default;
};

// The plug-in's window embedded in a host's X11 window, from creation to
// destruction, as a host opens and closes an editor; each call is the
// extension's, on the main thread. Without the extension or the API the
// constructor throws.
class ClapGui {
public:
    explicit ClapGui(ClapInstance& instance);
    ~ClapGui();
    ClapGui(const ClapGui&) = delete;
    ClapGui& operator=(const ClapGui&) = delete;

    bool SetScale(double scale);
    std::optional<WindowSize> Size() const;
    bool CanResize() const;
    std::optional<clap_gui_resize_hints_t> ResizeHints() const;
    // The size the plug-in would take instead of `wanted`.
    std::optional<WindowSize> Adjusted(WindowSize wanted) const;
    bool SetSize(WindowSize size);
    bool SetParent(unsigned long window);
    bool Show();
    bool Hide();

private:
    ClapInstance& instance_;
    const clap_plugin_gui_t* gui_ = nullptr;
};

// The module of a format built here.
std::string ClapModulePath(int channels);
