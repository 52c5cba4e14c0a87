// The LV2 boundary: converts ports to the record and feeds the kernel.
// Every callback here is noexcept; nothing may unwind into the host.
#include <lv2/core/lv2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <new>

#include "lv2/control_values.h"
#include "lv2/lv2_ports.h"
#include "lv2/running_position.h"

namespace {

struct TremoloInstance {
    explicit TremoloInstance(const PluginVariant* plugin) : variant(plugin) {}

    const PluginVariant* variant;
    EffectSettings record{};
    uint32_t position = 0;  // frames since activation, wrapping like the kernel's
    ControlReader controlReader;
    std::array<const float*, kControlPorts> controls{};
    std::array<const float*, 2> inputs{};
    std::array<float*, 2> outputs{};
};

TremoloInstance& InstanceOf(LV2_Handle handle) { return *static_cast<TremoloInstance*>(handle); }

const PluginVariant* VariantOf(const LV2_Descriptor* descriptor);

// [instantiation] The sample rate must fit the record's field of whole hertz.
LV2_Handle Instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char*,
                       const LV2_Feature* const*) noexcept {
    if (!(sampleRate >= 1.0 && sampleRate <= 4294967295.0)) return nullptr;
    auto* instance = new (std::nothrow) TremoloInstance(VariantOf(descriptor));
    if (instance != nullptr) instance->record.SampleRate = static_cast<uint32_t>(std::lround(sampleRate));
    return instance;
}

// [audio-class] Called again whenever the host moves a buffer.
void ConnectPort(LV2_Handle handle, uint32_t port, void* data) noexcept {
    TremoloInstance& instance = InstanceOf(handle);
    const uint32_t channels = instance.variant->channels;
    if (port < kControlPorts) {
        instance.controls[port] = static_cast<const float*>(data);
        return;
    }
    const uint32_t audio = port - kControlPorts;
    if (audio < channels)
        instance.inputs[audio] = static_cast<const float*>(data);
    else if (audio < 2 * channels)
        instance.outputs[audio - channels] = static_cast<float*>(data);
}

// [instantiation] The oscillator restarts at full gain, as on opening a stream.
void Activate(LV2_Handle handle) noexcept { InstanceOf(handle).position = 0; }

// [audio-class] Inputs and outputs may be the same buffers.
void Run(LV2_Handle handle, uint32_t frames) noexcept {
    TremoloInstance& instance = InstanceOf(handle);
    const uint32_t channels = instance.variant->channels;
    instance.controlReader.Read(instance.controls, instance.record);
    for (uint32_t c = 0; c < channels; ++c)
        if (instance.inputs[c] != instance.outputs[c])
            std::copy_n(instance.inputs[c], frames, instance.outputs[c]);
    ApplyTremoloAt(instance.outputs.data(), channels, frames, instance.position, instance.record);
}

// [instantiation]
void Cleanup(LV2_Handle handle) noexcept { delete &InstanceOf(handle); }

constexpr LV2_Descriptor DescriptorOf(const PluginVariant& variant) {
    return {variant.uri, Instantiate, ConnectPort, Activate, Run, nullptr, Cleanup, nullptr};
}

constexpr LV2_Descriptor kDescriptors[] = {DescriptorOf(kPluginVariants[0]), DescriptorOf(kPluginVariants[1])};
static_assert(std::size(kDescriptors) == std::size(kPluginVariants));

const PluginVariant* VariantOf(const LV2_Descriptor* descriptor) {
    return &kPluginVariants[descriptor - kDescriptors];
}

}  // namespace

// [discovery] The bundle's one exported symbol.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index < std::size(kDescriptors) ? &kDescriptors[index] : nullptr;
}
