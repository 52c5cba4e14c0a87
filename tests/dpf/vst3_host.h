// A small VST3 host on the framework's own clean-room interface headers:
// loads a bundle's module, makes its one processor and runs it as a DAW
// would, with the controller the framework gives the same object, and opens
// its editor in a window of the host's.
#pragma once

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>
#include <travesty/view.h>

#include <cstdint>
#include <memory>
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

// What the controller told the host of an edit: a gesture's begin, a value
// within it, its end.
struct Vst3Edit {
    enum class Kind : uint8_t { Begin, Perform, End };
    Kind kind;
    v3_param_id id;
    double normalised = 0.0;  // of a Perform
    bool operator==(const Vst3Edit&) const = default;
};

struct Vst3HostObjects;
struct Vst3Frame;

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

    // The edits the controller reported, in order.
    const std::vector<Vst3Edit>& Edits() const;
    v3_edit_controller** Controller() const { return controller_; }

private:
    // The host's application and component handler, before the component
    // that refers to them.
    std::unique_ptr<Vst3HostObjects> host_;
    v3_component** component_ = nullptr;
    v3_audio_processor** processor_ = nullptr;
    v3_edit_controller** controller_ = nullptr;
    uint32_t channels_;
};

// The controller's editor, attached to a parent window of the host's while
// it lives.
class Vst3Editor {
public:
    explicit Vst3Editor(const Vst3Instance& instance);
    ~Vst3Editor();
    Vst3Editor(const Vst3Editor&) = delete;
    Vst3Editor& operator=(const Vst3Editor&) = delete;

    bool Supports(const char* platformType) const;
    v3_view_rect Size() const;
    // False if the view refused the parent.
    bool Attach(void* parent, const char* platformType);
    // The sizes the view asked the host for, which the host gave it.
    const std::vector<v3_view_rect>& Resizes() const;

private:
    std::unique_ptr<Vst3Frame> frame_;
    v3_plugin_view** view_ = nullptr;
    bool attached_ = false;
};

std::string Vst3ModulePath(int channels);

// The title of a parameter, in ASCII.
std::string Ascii(const v3_str_128 text);
