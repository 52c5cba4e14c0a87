#include "tests/lv2/module_host.h"

#include <dlfcn.h>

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

Lv2Instance::Lv2Instance(const Lv2Module& module, const PluginVariant& variant, double sampleRate)
    : descriptor_(module.Find(variant.uri)), variant_(variant), handle_(nullptr) {
    if (descriptor_ == nullptr) throw std::runtime_error(std::string("no plug-in ") + variant.uri);
    static const LV2_Feature* const kNoFeatures[] = {nullptr};
    handle_ = descriptor_->instantiate(descriptor_, sampleRate, "", kNoFeatures);
    if (handle_ == nullptr) throw std::runtime_error("instantiation refused at " + std::to_string(sampleRate) + " Hz");
    for (uint32_t i = 0; i < kControlPorts; ++i) {
        controls_[i] = static_cast<float>(DefaultOf(kParameterTable[i]));
        descriptor_->connect_port(handle_, i, &controls_[i]);
    }
}

Lv2Instance::~Lv2Instance() { descriptor_->cleanup(handle_); }

void Lv2Instance::SetControl(std::string_view symbol, float value) {
    for (uint32_t i = 0; i < kControlPorts; ++i)
        if (SymbolOf(kParameterTable[i]) == symbol) {
            controls_[i] = value;
            return;
        }
    throw std::runtime_error("no control " + std::string(symbol));
}

std::vector<float> Lv2Instance::Process(const Sound& input, std::span<const uint32_t> runLengths, bool inPlace) {
    const auto channels = static_cast<std::size_t>(input.channels);
    const auto frames = static_cast<std::size_t>(input.frames());
    if (channels != variant_.channels) throw std::runtime_error("the input's channels do not fit the plug-in");
    std::vector<std::vector<float>> in(channels, std::vector<float>(frames)), out = in;
    for (std::size_t j = 0; j < frames; ++j)
        for (std::size_t c = 0; c < channels; ++c) in[c][j] = input.samples[j * channels + c];
    std::vector<std::vector<float>>& produced = inPlace ? in : out;

    if (descriptor_->activate != nullptr) descriptor_->activate(handle_);
    for (std::size_t done = 0, run = 0; done < frames; ++run) {
        const std::size_t wanted = runLengths[run % runLengths.size()];
        const auto length = static_cast<uint32_t>(std::min(wanted, frames - done));
        for (uint32_t c = 0; c < variant_.channels; ++c) {
            descriptor_->connect_port(handle_, AudioPortIndex(variant_, AudioDirection::Input, c), in[c].data() + done);
            descriptor_->connect_port(handle_, AudioPortIndex(variant_, AudioDirection::Output, c),
                                      produced[c].data() + done);
        }
        descriptor_->run(handle_, length);
        done += length;
    }
    if (descriptor_->deactivate != nullptr) descriptor_->deactivate(handle_);

    std::vector<float> interleaved(input.samples.size());
    for (std::size_t j = 0; j < frames; ++j)
        for (std::size_t c = 0; c < channels; ++c) interleaved[j * channels + c] = produced[c][j];
    return interleaved;
}
