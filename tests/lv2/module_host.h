// A small LV2 host of the tests' own: it loads the built module and runs one
// of its plug-ins with run lengths, buffer layouts, control changes and
// transport positions of the test's choosing, which lilv's tools do not
// offer (lv2apply runs one frame at a time, with no timeline).
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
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

// Which of four buffers each audio port is connected to, in the order
// in_l, in_r, out_l, out_r (mono uses the first and the third). Ports on one
// buffer share it: an input on an input's buffer reads that input's samples.
using BufferLayout = std::array<uint8_t, 4>;
inline constexpr BufferLayout kSeparateBuffers{0, 1, 2, 3};
inline constexpr BufferLayout kInPlace{0, 1, 0, 1};

// An urid:map of the tests' own.
class UridMap {
public:
    UridMap();
    LV2_URID Map(const char* uri);
    const LV2_Feature* Feature() const { return &feature_; }

private:
    static LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri);
    std::vector<std::string> uris_;
    LV2_URID_Map map_;
    LV2_Feature feature_;
};

class Lv2Instance {
public:
    // Throws when the plug-in refuses the sample rate; the controls start at
    // their defaults. With `withTimeline` the host offers urid:map and
    // connects the timeline port.
    Lv2Instance(const Lv2Module& module, const PluginVariant& variant, double sampleRate, bool withTimeline = false);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    // A parameter key, a processor control's symbol or "enabled".
    void SetControl(std::string_view symbol, float value);
    // A time:Position for the next run, `offset` frames into it.
    void QueuePosition(int64_t frame, float speed, uint32_t offset = 0);
    // One with the host's tempo and bar position too.
    struct BarPosition {
        int64_t bar;
        float barBeat;
        float beatsPerMinute;
        float beatsPerBar = 4;
        int32_t beatUnit = 4;
    };
    void QueuePosition(int64_t frame, float speed, const BarPosition& bars, uint32_t offset = 0);
    // The timeline port on a sequence of the test's own, which stays
    // connected for every later run.
    void ConnectTimeline(const LV2_Atom_Sequence* sequence);
    LV2_URID Urid(const char* uri) { return urids_.Map(uri); }
    // The window's outputs, which stay unconnected until this is called.
    void ConnectPositions();
    float Position(DawOutput output) const { return positions_[static_cast<uint32_t>(output)]; }

    // Called before each run with the frame it starts at.
    using RunHook = std::function<void(Lv2Instance&, std::size_t frame)>;

    // Activates, runs the interleaved input through in runs of the given
    // lengths (repeated, the last one cut short) and deactivates; returns the
    // interleaved output.
    std::vector<float> Process(const Sound& input, std::span<const uint32_t> runLengths,
                               const BufferLayout& layout = kSeparateBuffers, const RunHook& beforeRun = nullptr);

private:
    void ConnectAudio(std::array<std::vector<float>, 4>& buffers, const BufferLayout& layout, std::size_t done);
    void ClearSequence();
    void QueueObject(uint32_t offset, const std::function<void(LV2_Atom_Forge&)>& properties);

    const LV2_Descriptor* descriptor_;
    const PluginVariant& variant_;
    LV2_Handle handle_;
    std::array<float, kMaxControlPorts> controls_{};
    std::array<float, kProcessorControlCount> processorControls_{};
    float enabled_ = 1.0f;
    std::array<float, kDawOutputCount> positions_{};
    UridMap urids_;
    alignas(8) std::array<uint8_t, 4096> sequence_{};
};
