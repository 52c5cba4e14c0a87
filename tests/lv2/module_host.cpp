#include "tests/lv2/module_host.h"

#include <dlfcn.h>
#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <stdexcept>
#include <string>

Lv2Module::Lv2Module() : library_(dlopen(TREMOLO_LV2_MODULE, RTLD_NOW | RTLD_LOCAL)), descriptor_(nullptr) {
    if (library_ == nullptr) throw std::runtime_error(std::string("cannot load the module: ") + dlerror());
    descriptor_ = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(library_, "lv2_descriptor"));
    if (descriptor_ == nullptr) {
        dlclose(library_);
        throw std::runtime_error("the module has no lv2_descriptor");
    }
}

Lv2Module::~Lv2Module() { dlclose(library_); }

const LV2_Descriptor* Lv2Module::Find(std::string_view uri) const {
    for (uint32_t i = 0;; ++i) {
        const LV2_Descriptor* descriptor = descriptor_(i);
        if (descriptor == nullptr || descriptor->URI == uri) return descriptor;
    }
}

UridMap::UridMap() : map_{this, MapUri}, feature_{LV2_URID__map, &map_} {}

LV2_URID UridMap::Map(const char* uri) {
    const auto found = std::find(uris_.begin(), uris_.end(), uri);
    if (found != uris_.end()) return static_cast<LV2_URID>(found - uris_.begin() + 1);
    uris_.emplace_back(uri);
    return static_cast<LV2_URID>(uris_.size());
}

LV2_URID UridMap::MapUri(LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->Map(uri); }

Lv2Instance::Lv2Instance(const Lv2Module& module, const PluginVariant& variant, double sampleRate, bool withTimeline)
    : descriptor_(module.Find(variant.uri)), variant_(variant), handle_(nullptr) {
    if (descriptor_ == nullptr) throw std::runtime_error(std::string("no plug-in ") + variant.uri);
    const LV2_Feature* const withMap[] = {urids_.Feature(), nullptr};
    const LV2_Feature* const none[] = {nullptr};
    handle_ = descriptor_->instantiate(descriptor_, sampleRate, "", withTimeline ? withMap : none);
    if (handle_ == nullptr) throw std::runtime_error("instantiation refused at " + std::to_string(sampleRate) + " Hz");
    for (uint32_t port = 0; port < ControlPortCount(variant); ++port) {
        controls_[port] = static_cast<float>(DefaultOf(kParameterTable[variant.controls[port]]));
        descriptor_->connect_port(handle_, port, &controls_[port]);
    }
    for (uint32_t i = 0; i < variant.processorControls.size(); ++i) {
        processorControls_[i] = static_cast<float>(kProcessorControls[variant.processorControls[i]].defaultValue);
        descriptor_->connect_port(handle_, ProcessorPortIndex(variant, i), &processorControls_[i]);
    }
    descriptor_->connect_port(handle_, EnabledPortIndex(variant), &enabled_);
    ClearSequence();
    if (withTimeline) descriptor_->connect_port(handle_, TimelinePortIndex(variant), sequence_.data());
}

Lv2Instance::~Lv2Instance() { descriptor_->cleanup(handle_); }

void Lv2Instance::ConnectPositions() {
    for (uint32_t i = 0; i < kDawOutputCount; ++i)
        descriptor_->connect_port(handle_, PositionPortIndex(variant_, static_cast<DawOutput>(i)), &positions_[i]);
}

void Lv2Instance::SetControl(std::string_view symbol, float value) {
    if (symbol == "enabled") {
        enabled_ = value;
        return;
    }
    for (uint32_t port = 0; port < ControlPortCount(variant_); ++port)
        if (SymbolOf(kParameterTable[variant_.controls[port]]) == symbol) {
            controls_[port] = value;
            return;
        }
    for (uint32_t i = 0; i < variant_.processorControls.size(); ++i)
        if (kProcessorControls[variant_.processorControls[i]].symbol == symbol) {
            processorControls_[i] = value;
            return;
        }
    throw std::runtime_error("no control " + std::string(symbol));
}

void Lv2Instance::ConnectTimeline(const LV2_Atom_Sequence* sequence) {
    descriptor_->connect_port(handle_, TimelinePortIndex(variant_), const_cast<LV2_Atom_Sequence*>(sequence));
}

void Lv2Instance::ClearSequence() {
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(sequence_.data());
    sequence->atom = {sizeof(LV2_Atom_Sequence_Body), urids_.Map(LV2_ATOM__Sequence)};
    sequence->body = {0, 0};
}

void Lv2Instance::QueuePosition(int64_t frame, float speed, uint32_t offset) {
    QueueObject(offset, [&](LV2_Atom_Forge& forge) {
        lv2_atom_forge_key(&forge, urids_.Map(LV2_TIME__frame));
        lv2_atom_forge_long(&forge, frame);
        lv2_atom_forge_key(&forge, urids_.Map(LV2_TIME__speed));
        lv2_atom_forge_float(&forge, speed);
    });
}

void Lv2Instance::QueuePosition(int64_t frame, float speed, const BarPosition& bars, uint32_t offset) {
    QueueObject(offset, [&](LV2_Atom_Forge& forge) {
        lv2_atom_forge_key(&forge, urids_.Map(LV2_TIME__frame));
        lv2_atom_forge_long(&forge, frame);
        lv2_atom_forge_key(&forge, urids_.Map(LV2_TIME__speed));
        lv2_atom_forge_float(&forge, speed);
        lv2_atom_forge_key(&forge, urids_.Map(LV2_TIME__bar));
        lv2_atom_forge_long(&forge, bars.bar);
        lv2_atom_forge_key(&forge, urids_.Map(LV2_TIME__barBeat));
        lv2_atom_forge_float(&forge, bars.barBeat);
        lv2_atom_forge_key(&forge, urids_.Map(LV2_TIME__beatsPerBar));
        lv2_atom_forge_float(&forge, bars.beatsPerBar);
        lv2_atom_forge_key(&forge, urids_.Map(LV2_TIME__beatUnit));
        lv2_atom_forge_int(&forge, bars.beatUnit);
        lv2_atom_forge_key(&forge, urids_.Map(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&forge, bars.beatsPerMinute);
    });
}

void Lv2Instance::QueueObject(uint32_t offset, const std::function<void(LV2_Atom_Forge&)>& properties) {
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(sequence_.data());
    LV2_Atom_Forge forge;
    LV2_URID_Map* map = static_cast<LV2_URID_Map*>(urids_.Feature()->data);
    lv2_atom_forge_init(&forge, map);
    // Appends after the events already queued.
    const uint32_t used = sizeof(LV2_Atom) + sequence->atom.size;
    lv2_atom_forge_set_buffer(&forge, sequence_.data() + used, sequence_.size() - used);
    lv2_atom_forge_frame_time(&forge, offset);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge, &object, 0, urids_.Map(LV2_TIME__Position));
    properties(forge);
    lv2_atom_forge_pop(&forge, &object);
    sequence->atom.size += static_cast<uint32_t>(forge.offset);
}

void Lv2Instance::ConnectAudio(std::array<std::vector<float>, 4>& buffers, const BufferLayout& layout,
                               std::size_t done) {
    for (uint32_t c = 0; c < variant_.channels; ++c) {
        descriptor_->connect_port(handle_, AudioPortIndex(variant_, AudioDirection::Input, c),
                                  buffers[layout[c]].data() + done);
        descriptor_->connect_port(handle_, AudioPortIndex(variant_, AudioDirection::Output, c),
                                  buffers[layout[2 + c]].data() + done);
    }
}

std::vector<float> Lv2Instance::Process(const Sound& input, std::span<const uint32_t> runLengths,
                                        const BufferLayout& layout, const RunHook& beforeRun) {
    const auto channels = static_cast<std::size_t>(input.channels);
    const auto frames = static_cast<std::size_t>(input.frames());
    if (channels != variant_.channels) throw std::runtime_error("the input's channels do not fit the plug-in");
    std::array<std::vector<float>, 4> buffers;
    buffers.fill(std::vector<float>(frames));
    // Backwards, so that a shared input buffer holds the left channel.
    for (std::size_t c = channels; c-- > 0;)
        for (std::size_t j = 0; j < frames; ++j) buffers[layout[c]][j] = input.samples[j * channels + c];

    if (descriptor_->activate != nullptr) descriptor_->activate(handle_);
    for (std::size_t done = 0, run = 0; done < frames; ++run) {
        const std::size_t wanted = runLengths[run % runLengths.size()];
        const auto length = static_cast<uint32_t>(std::min(wanted, frames - done));
        if (beforeRun) beforeRun(*this, done);
        ConnectAudio(buffers, layout, done);
        descriptor_->run(handle_, length);
        ClearSequence();
        done += length;
    }
    if (descriptor_->deactivate != nullptr) descriptor_->deactivate(handle_);

    std::vector<float> interleaved(input.samples.size());
    for (std::size_t j = 0; j < frames; ++j)
        for (std::size_t c = 0; c < channels; ++c) interleaved[j * channels + c] = buffers[layout[2 + c]][j];
    return interleaved;
}
