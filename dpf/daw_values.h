// The DAW parameters' values that the plug-in and its window both start
// from: the defaults and a bundled program's.
#pragma once

#include "dpf/bundled_programs.h"
#include "dpf/parameter_layout.h"
#include "lv2/processor_controls.h"

// Before the first block: no song position yet, and the metre a host
// assumes that gives none.
inline float DawOutputDefault(DawOutput output) {
    switch (output) {
        case DawOutput::Seconds: break;
        case DawOutput::Beats: return kNoSongPosition;
        case DawOutput::BeatsPerBar: return static_cast<float>(Tempo{}.beatsPerBar);
        case DawOutput::BeatUnit: return static_cast<float>(Tempo{}.beatUnit);
    }
    return 0.0f;
}

inline float DawDefaultValue(const PluginVariant& variant, uint32_t index) {
    const DawParameter daw = DawParameterAt(variant, index);
    switch (daw.kind) {
        case DawParameterKind::Record: return static_cast<float>(DefaultOf(kParameterTable[daw.row]));
        case DawParameterKind::Processor: return static_cast<float>(kProcessorControls[daw.row].defaultValue);
        case DawParameterKind::Bypass: break;
        case DawParameterKind::Output: return DawOutputDefault(static_cast<DawOutput>(daw.row));
    }
    return 0.0f;
}

// Every parameter but the bypass, which no program sets.
inline float DawProgramValue(const PluginVariant& variant, const BundledProgram& program, uint32_t index) {
    const DawParameter daw = DawParameterAt(variant, index);
    return static_cast<float>(daw.kind == DawParameterKind::Record
                                  ? RecordValueOfStored(kParameterTable[daw.row], program.values[daw.row])
                                  : ProcessorControlValue(program.options, daw.row));
}

// The processor's options that the parameters after the record's hold.
inline ProcessorOptions DawProcessorOptions(const PluginVariant& variant, const float* values) {
    ProcessorOptions options;
    for (uint32_t i = 0; i < variant.processorControls.size(); ++i)
        SetProcessorControl(options, variant.processorControls[i], values[variant.controls.size() + i]);
    return options;
}
