// A small VST3 host on the framework's own clean-room interface headers:
// loads a bundle's module, makes its one processor and runs it as a DAW
// would, with the controller the framework gives the same object.
#pragma once

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/dpf/audio_blocks.h"

class Vst3Module {
public:
    explicit Vst3Module(const std::string& path);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    v3_plugin_factory** Factory() const { return factory_; }

private:
    void* handle_ = nullptr;
    v3_plugin_factory** factory_ = nullptr;
};

struct Vst3Change {
    v3_param_id id;
    double normalised;
};

class Vst3Instance {
public:
    Vst3Instance(const Vst3Module& module, double sampleRate, uint32_t channels, uint32_t maxBlock);
    ~Vst3Instance();
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    int32_t ParameterCount() const;
    v3_param_info ParameterInfo(int32_t index) const;
    // As a host's program menu does: through the controller.
    void SelectProgram(uint32_t index, uint32_t count);
    double Normalised(v3_param_id id) const;

    std::vector<uint8_t> SaveState() const;
    bool LoadState(const std::vector<uint8_t>& state);

    // Blocks of `block` frames; the changes at the first frame.
    Channels Process(const Channels& input, uint32_t block, const std::vector<Vst3Change>& changes = {});

private:
    v3_component** component_ = nullptr;
    v3_audio_processor** processor_ = nullptr;
    v3_edit_controller** controller_ = nullptr;
    uint32_t channels_;
};

std::string Vst3ModulePath(int channels);

// The title of a parameter, in ASCII.
std::string Ascii(const v3_str_128 text);
