// A small LV2 host of the tests' own: it loads the built module and runs one
// of its plug-ins with run lengths of the test's choosing, which lilv's
// tools do not offer (lv2apply runs one frame at a time).
#pragma once

#include <lv2/core/lv2.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lv2/lv2_ports.h"
#include "tests/host/sound_files.h"

class Lv2Module {
public:
    Lv2Module();  // throws std::runtime_error when the module will not load
    ~Lv2Module();
    Lv2Module(const Lv2Module&) = delete;
    Lv2Module& operator=(const Lv2Module&) = delete;

    // Null when the module has no such plug-in.
    const LV2_Descriptor* Find(std::string_view uri) const;

private:
    void* library_;
    const LV2_Descriptor* (*descriptor_)(uint32_t index);
};

class Lv2Instance {
public:
    // Throws when the plug-in refuses the sample rate; the controls start at
    // their defaults.
    Lv2Instance(const Lv2Module& module, const PluginVariant& variant, double sampleRate);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    void SetControl(std::string_view symbol, float value);

    // Activates, runs the interleaved input through in runs of the given
    // lengths (repeated, the last one cut short) and deactivates; returns the
    // interleaved output. In place: each input buffer is its output too.
    std::vector<float> Process(const Sound& input, std::span<const uint32_t> runLengths, bool inPlace = false);

private:
    const LV2_Descriptor* descriptor_;
    const PluginVariant& variant_;
    LV2_Handle handle_;
    std::array<float, kControlPorts> controls_{};
};
