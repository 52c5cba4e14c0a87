// The DAW plug-ins' one class: the framework's parameters, programs and
// transport converted for the processor the LV2 plug-ins use. Built once per
// variant (TREMOLO_DAW_CHANNELS), for every format the framework makes.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string>

#include "DistrhoPlugin.hpp"
#include "dpf/daw_values.h"
#include "lv2/control_values.h"
#include "lv2/host_timeline.h"
#include "lv2/tremolo_processor.h"
#include "plugin/entry_points.h"
#include "tremolo_version.h"

START_NAMESPACE_DISTRHO

namespace {

constexpr const PluginVariant& kVariant = kPluginVariants[TREMOLO_DAW_CHANNELS - 1];
static_assert(kVariant.channels == DISTRHO_PLUGIN_NUM_INPUTS);

// The library's own words for the maker.
std::string VendorName() {
    PlugInInfoData info{};
    info.Size = sizeof info;
    std::string vendor;
    if (PlugInInfo(&info) == 1)
        for (const TremoloChar* c = info.VendorName; *c; ++c) vendor.push_back(static_cast<char>(*c));
    return vendor;
}

// The record's field of whole hertz; a dummy instance has no rate.
uint32_t SampleRateOf(double sampleRate) {
    if (!(sampleRate >= 1.0)) return 1;
    return static_cast<uint32_t>(std::lround(std::min(sampleRate, 4294967295.0)));
}

// The host's transport as the LV2 plug-ins' timeline takes it: bars and beats
// counted from 0, a beat's ticks as its fraction.
TransportChange TransportChangeOf(const TimePosition& position) {
    TransportChange change;
    change.speed = position.playing ? 1.0 : 0.0;
    change.frame = static_cast<int64_t>(position.frame);
    const TimePosition::BarBeatTick& bbt = position.bbt;
    if (!bbt.valid) return change;
    change.bar = bbt.bar - 1.0;
    change.barBeat = bbt.beat - 1.0 + (bbt.ticksPerBeat > 0.0 ? bbt.tick / bbt.ticksPerBeat : 0.0);
    change.beatsPerBar = bbt.beatsPerBar;
    change.beatUnit = bbt.beatType;
    change.beatsPerMinute = bbt.beatsPerMinute;
    return change;
}

void DescribeRecordParameter(const ParameterDescriptor& descriptor, Parameter& parameter) {
    const TremoloKindInfo& kind = descriptor.kind();
    parameter.hints = kParameterIsAutomatable;
    if (descriptor.info->kind == TREMOLO_KIND_FREQUENCY) parameter.hints |= kParameterIsLogarithmic;
    if (descriptor.form == StoredForm::Flag) parameter.hints |= kParameterIsBoolean | kParameterIsInteger;
    parameter.name = ControlName(kVariant, descriptor).c_str();
    parameter.symbol = SymbolOf(descriptor).c_str();
    // In the unit a person reads: a share in %, which hosts' generic
    // controls then show as such.
    parameter.unit = kind.unit;
    parameter.description = ControlComment(kVariant, descriptor).c_str();
    parameter.ranges = ParameterRanges(DawValueOfRecord(descriptor, DefaultOf(descriptor)),
                                       DawValueOfRecord(descriptor, kind.minimum),
                                       DawValueOfRecord(descriptor, kind.maximum));
}

void DescribeNoteValues(Parameter& parameter) {
    parameter.hints |= kParameterIsInteger;
    auto* values = new ParameterEnumerationValue[kNoteValueCount];
    for (uint32_t i = 0; i < kNoteValueCount; ++i) values[i] = ParameterEnumerationValue(i, kNoteValues[i].label);
    parameter.enumValues.count = kNoteValueCount;
    parameter.enumValues.restrictedMode = true;
    parameter.enumValues.values = values;
}

void DescribeProcessorParameter(const ProcessorControl& control, Parameter& parameter) {
    parameter.hints = kParameterIsAutomatable;
    parameter.name = ProcessorControlName(kVariant, control).c_str();
    parameter.symbol = control.symbol;
    parameter.description = control.description;
    parameter.ranges = ParameterRanges(static_cast<float>(control.defaultValue), static_cast<float>(control.minimum),
                                       static_cast<float>(control.maximum));
    switch (control.kind) {
        case ProcessorControlKind::Switch: parameter.hints |= kParameterIsBoolean | kParameterIsInteger; break;
        case ProcessorControlKind::NoteValue: DescribeNoteValues(parameter); break;
        case ProcessorControlKind::Degrees: parameter.unit = "\xc2\xb0"; break;
    }
}

// Read-only values for the window: the framework carries them to it.
void DescribeOutput(DawOutput output, Parameter& parameter) {
    const PositionOutput& described = kPositionOutputs[static_cast<uint32_t>(output)];
    parameter.hints = kParameterIsOutput;
    parameter.name = described.name;
    parameter.symbol = described.symbol;
    parameter.unit = described.unit;
    parameter.description = described.description;
    parameter.ranges = ParameterRanges(described.defaultValue, described.minimum, described.maximum);
}

}  // namespace

class TremoloDawPlugin : public Plugin {
public:
    TremoloDawPlugin()
        : Plugin(DawParameterCount(kVariant), ProgramCount(kVariant), 0),
          processor_(kVariant.channels, SampleRateOf(getSampleRate())),
          controlReader_(kVariant),
          vendor_(VendorName()) {
        for (uint32_t i = 0; i < DawParameterCount(kVariant); ++i) Take(i, DawDefaultValue(kVariant, i));
        for (uint32_t i = 0; i < kVariant.controls.size(); ++i) recordControls_[i] = &recordValues_[i];
    }

protected:
    const char* getLabel() const override { return kVariant.channels == 2 ? "TremoloStereo" : "TremoloMono"; }
    const char* getDescription() const override {
        return "A tremolo: the volume swings between full and silent at the rate set, with a share of the "
               "unprocessed signal mixed in";
    }
    const char* getMaker() const override { return vendor_.c_str(); }
    const char* getLicense() const override { return "MIT"; }
    uint32_t getVersion() const override {
        return d_version(TREMOLO_VERSION_MAJOR, TREMOLO_VERSION_MINOR, TREMOLO_VERSION_PATCH);
    }
    // Also the VST3 class ID: fixed, as projects find the plug-in by it.
    int64_t getUniqueId() const override { return d_cconst('Q', 'T', 'r', kVariant.channels == 2 ? 'S' : 'M'); }

    void initAudioPort(bool input, uint32_t index, AudioPort& port) override {
        const AudioDirection direction = input ? AudioDirection::Input : AudioDirection::Output;
        port.groupId = kVariant.channels == 2 ? kPortGroupStereo : kPortGroupMono;
        port.name = AudioName(kVariant, direction, index).c_str();
        port.symbol = AudioSymbol(kVariant, direction, index).c_str();
    }

    void initParameter(uint32_t index, Parameter& parameter) override {
        const DawParameter daw = DawParameterAt(kVariant, index);
        switch (daw.kind) {
            case DawParameterKind::Record: DescribeRecordParameter(kParameterTable[daw.row], parameter); break;
            case DawParameterKind::Processor: DescribeProcessorParameter(kProcessorControls[daw.row], parameter); break;
            case DawParameterKind::Bypass: parameter.initDesignation(kParameterDesignationBypass); break;
            case DawParameterKind::Output: DescribeOutput(static_cast<DawOutput>(daw.row), parameter); break;
        }
    }

    void initProgramName(uint32_t index, String& name) override { name = ProgramAt(kVariant, index).name; }

    float getParameterValue(uint32_t index) const override {
        return index < DawParameterCount(kVariant) ? values_[index] : 0.0f;
    }
    void setParameterValue(uint32_t index, float value) override {
        if (index >= DawParameterCount(kVariant)) return;
        Take(index, value);
        changed_.store(true, std::memory_order_release);
    }

    void loadProgram(uint32_t index) override {
        if (index >= ProgramCount(kVariant)) return;
        const BundledProgram& program = ProgramAt(kVariant, index);
        for (uint32_t i = 0; i < BypassIndex(kVariant); ++i) Take(i, DawProgramValue(kVariant, program, i));
        changed_.store(true, std::memory_order_release);
    }

    // The parameters are the whole state, which the framework saves by
    // their symbols: there is no other key to set.
    void setState(const char*, const char*) override {}
    String getState(const char*) const override { return String(); }

    void activate() override {
        processor_.Restart();
        changed_.store(true, std::memory_order_release);
    }

    // A new processor for the rate, with the parameters the old one had.
    void sampleRateChanged(double sampleRate) override {
        EffectSettings record = processor_.Record();
        record.SampleRate = SampleRateOf(sampleRate);
        processor_ = TremoloProcessor(kVariant.channels, record.SampleRate);
        processor_.Record() = record;
    }

    void run(const float** inputs, float** outputs, uint32_t frames) override {
        // Only blocks after a change convert the controls: most have none.
        if (changed_.exchange(false, std::memory_order_acquire)) {
            if (controlReader_.Read(recordControls_, processor_.Record())) processor_.ParametersChanged();
            processor_.SetOptions(DawProcessorOptions(kVariant, values_.data()));
            processor_.SetEnabled(!(values_[BypassIndex(kVariant)] > 0.5f));
        }
        processor_.FollowTimeline(timeline_.Follow(TransportChangeOf(getTimePosition()), processor_.Position()));
        processor_.Process(inputs, outputs, frames);
        for (const DawOutput output : kDawOutputs)
            values_[DawOutputIndex(kVariant, output)] = PositionOutputValue(processor_, output);
    }

private:
    // The host reads back what it set; the record's parameters are converted
    // once per change, not per block.
    void Take(uint32_t index, float value) {
        values_[index] = value;
        if (index < kVariant.controls.size()) recordValues_[index] = ToRecordControl(kVariant, index, value);
    }

    std::array<float, kMaxDawParameters> values_{};  // in the DAW's units
    std::array<float, kMaxControlPorts> recordValues_{};  // the record's parameters, in its units
    std::atomic<bool> changed_{true};  // a value moved since the last block
    std::array<const float*, kMaxControlPorts> recordControls_{};
    TremoloProcessor processor_;
    ControlReader controlReader_;
    TimelineFollower timeline_;
    std::string vendor_;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TremoloDawPlugin)
};

Plugin* createPlugin() { return new TremoloDawPlugin(); }

END_NAMESPACE_DISTRHO
