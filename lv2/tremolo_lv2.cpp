// The LV2 boundary: converts ports to the record and feeds the processor.
// Every callback here is noexcept; nothing may unwind into the host.
#include <lv2/core/lv2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <new>
#include <optional>

#include "lv2/control_values.h"
#include "lv2/host_timeline.h"
#include "lv2/lv2_ports.h"
#include "lv2/tremolo_processor.h"

namespace {

// What a handle points to. ConnectPort stores the host's buffer pointers here and Run reads and
// writes through them; the instance owns none of them, and each is null until its port is
// connected.
struct TremoloInstance {
    TremoloInstance(const PluginVariant* plugin, uint32_t sampleRate, const LV2_Feature* const* features)
        : variant(plugin),
          processor(plugin->channels, sampleRate),
          controlReader(*plugin),
          timelineUrids(MapTimelineUrids(features)) {}

    const PluginVariant* variant;
    TremoloProcessor processor;
    ControlReader controlReader;
    // Without a value, FollowTimeline leaves the transport port unread.
    std::optional<TimelineUrids> timelineUrids;
    TimelineFollower timeline;
    std::array<const float*, kMaxControlPorts> controls{};
    // Indexed by the place in the variant's own list of processor controls, not by table row;
    // OptionsOf translates.
    std::array<const float*, kProcessorControlCount> processorControls{};
    const float* enabled = nullptr;
    const LV2_Atom_Sequence* transport = nullptr;
    std::array<const float*, 2> inputs{};
    std::array<float*, 2> outputs{};
    std::array<float*, kDawOutputCount> positions{};
};

TremoloInstance& InstanceOf(LV2_Handle handle) { return *static_cast<TremoloInstance*>(handle); }

// Declared ahead because Instantiate calls it, while its body needs kDescriptors, whose entries in
// turn point to Instantiate.
const PluginVariant* VariantOf(const LV2_Descriptor* descriptor);

// [instantiation] The sample rate must fit the record's field of whole hertz.
LV2_Handle Instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char*,
                       const LV2_Feature* const* features) noexcept {
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    if (!(sampleRate >= 1.0 && sampleRate <= 4294967295.0)) return nullptr;
    const auto rate = static_cast<uint32_t>(std::lround(sampleRate));
    return new (std::nothrow) TremoloInstance(VariantOf(descriptor), rate, features);
}

// [audio-class] Called again whenever the host moves a buffer.
void ConnectPort(LV2_Handle handle, uint32_t port, void* data) noexcept {
    TremoloInstance& instance = InstanceOf(handle);
    const PluginVariant& variant = *instance.variant;
    const uint32_t channels = variant.channels;
    // The audio ports follow these controls, inputs first: in a stereo variant with n control
    // ports, n and n + 1 are inputs, n + 2 and n + 3 outputs. They are tested last, by
    // subtraction, after the ports with an index of their own.
    if (port < ControlPortCount(variant)) {
        instance.controls[port] = static_cast<const float*>(data);
    } else if (port == EnabledPortIndex(variant)) {
        instance.enabled = static_cast<const float*>(data);
    } else if (port == TimelinePortIndex(variant)) {
        instance.transport = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port >= PositionPortIndex(variant, DawOutput::Seconds) && port < PortCount(variant)) {
        instance.positions[port - PositionPortIndex(variant, DawOutput::Seconds)] = static_cast<float*>(data);
    } else if (port > TimelinePortIndex(variant) && port < PositionPortIndex(variant, DawOutput::Seconds)) {
        instance.processorControls[port - ProcessorPortIndex(variant, 0)] = static_cast<const float*>(data);
    } else if (const uint32_t audio = port - ControlPortCount(variant); audio < channels) {
        instance.inputs[audio] = static_cast<const float*>(data);
    } else if (audio < 2 * channels) {
        instance.outputs[audio - channels] = static_cast<float*>(data);
    }
}

// [instantiation] The oscillator restarts at full gain, as on opening a stream.
void Activate(LV2_Handle handle) noexcept { InstanceOf(handle).processor.Restart(); }

// Processes the frames from `from` up to but not including `to`. The stretch is empty when an
// event falls on the block's first frame or two share a frame, and nothing is done then.
void ProcessFrames(TremoloInstance& instance, uint32_t from, uint32_t to) {
    if (to <= from) return;
    std::array<const float*, 2> inputs{};
    std::array<float*, 2> outputs{};
    // A mono variant leaves the second pointer of each pair null.
    for (uint32_t c = 0; c < instance.variant->channels; ++c) {
        inputs[c] = instance.inputs[c] + from;
        outputs[c] = instance.outputs[c] + from;
    }
    instance.processor.Process(inputs.data(), outputs.data(), to - from);
}

// Runs the audio up to each time:Position, where the oscillator may jump;
// returns the frame reached.
uint32_t FollowTimeline(TremoloInstance& instance, uint32_t frames) {
    uint32_t done = 0;
    if (instance.transport == nullptr || !instance.timelineUrids) return done;
    TransportEvents events(*instance.transport, *instance.timelineUrids);
    while (const std::optional<TimedTransportChange> event = events.Next()) {
        // Keeps the pieces in order and inside the block whatever the stamp says: with 100 of 256
        // frames done, a stamp of 40 gives 100 and one of 300 gives 256.
        const auto at = static_cast<uint32_t>(std::clamp<int64_t>(event->frames, done, frames));
        // Must come before the change is applied: these frames belong to the old timeline, and
        // Position() below has to stand at the event's frame.
        ProcessFrames(instance, done, at);
        done = std::max(done, at);
        instance.processor.FollowTimeline(instance.timeline.Follow(event->change, instance.processor.Position()));
    }
    return done;
}

// A control left unconnected counts as its default.
ProcessorOptions OptionsOf(const TremoloInstance& instance) {
    ProcessorOptions options;
    // Entry i is the table row behind the variant's i-th processor port, so a variant may offer
    // fewer controls than the table has; the others keep their defaults.
    const std::span<const uint8_t> rows = instance.variant->processorControls;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (const float* value = instance.processorControls[i]) SetProcessorControl(options, rows[i], *value);
    return options;
}

// Hosts that show no window may leave the outputs unconnected.
void PublishPositions(TremoloInstance& instance) {
    for (uint32_t i = 0; i < kDawOutputCount; ++i)
        if (float* value = instance.positions[i])
            *value = PositionOutputValue(instance.processor, static_cast<DawOutput>(i));
}

// [audio-class] Any of the audio buffers may be the same.
void Run(LV2_Handle handle, uint32_t frames) noexcept {
    TremoloInstance& instance = InstanceOf(handle);
    // Parameters, options and the enabled state are all taken before any audio, so one set of
    // values holds for the whole block, however many pieces the timeline cuts it into.
    if (instance.controlReader.Read(instance.controls, instance.processor.Record()))
        instance.processor.ParametersChanged();
    instance.processor.SetOptions(OptionsOf(instance));
    instance.processor.SetEnabled(EnabledOf(*instance.enabled));
    // Finishes what the last event left over. Events at 64 and 192 in a block of 256 give the
    // pieces 0 to 64, 64 to 192 and, from here, 192 to 256; without events it is one piece.
    ProcessFrames(instance, FollowTimeline(instance, frames), frames);
    // After the audio, so that the values describe the block's end.
    PublishPositions(instance);
}

// [instantiation]
void Cleanup(LV2_Handle handle) noexcept { delete &InstanceOf(handle); }

// The two nulls are LV2's optional deactivate and extension_data.
constexpr LV2_Descriptor DescriptorOf(const PluginVariant& variant) {
    return {variant.uri, Instantiate, ConnectPort, Activate, Run, nullptr, Cleanup, nullptr};
}

// Must keep the order of kPluginVariants, since VariantOf carries an index from one to the other.
constexpr LV2_Descriptor kDescriptors[] = {DescriptorOf(kPluginVariants[0]), DescriptorOf(kPluginVariants[1])};
static_assert(std::size(kDescriptors) == std::size(kPluginVariants));

const PluginVariant* VariantOf(const LV2_Descriptor* descriptor) {
    // Valid only for a pointer into kDescriptors, which is what lv2_descriptor hands out.
    return &kPluginVariants[descriptor - kDescriptors];
}

}  // namespace

// [discovery] The bundle's one exported symbol.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    // Null past the end tells a host counting up from 0 that it has seen every plug-in.
    return index < std::size(kDescriptors) ? &kDescriptors[index] : nullptr;
}
