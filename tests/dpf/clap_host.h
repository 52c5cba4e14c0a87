// A small CLAP host: loads a module, makes one plug-in of it, and runs it
// on whole buffers with parameter changes, as a DAW would.
#pragma once

#include <clap/entry.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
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


// One activated, processing instance of the module's first plug-in.
class ClapInstance {
public:
    ClapInstance(const ClapModule& module, double sampleRate, uint32_t maxBlock);
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    // As a host does when its sample rate changes.
    void Reactivate(double sampleRate, uint32_t maxBlock);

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

private:
    clap_host_t host_{};
    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_params_t* params_ = nullptr;
    const clap_plugin_state_t* state_ = nullptr;
    double sampleRate_;
    uint32_t channels_;
    int64_t steadyTime_ = 0;
};

// The module of a format built here.
std::string ClapModulePath(int channels);
