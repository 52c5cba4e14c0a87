// The DAW parameters' values that the plug-in and its window both start
// from, the defaults and a bundled program's, and their conversion to the
// record's controls.
//
// A parameter of the record holds its value as a person reads it, in its
// kind's unit (the table's unit and unitScale): a share of 0.5 is 50 (%), so
// that hosts' generic controls show "50 %"; a rate is in Hz, a switch 0 or
// 1. The record, the processor and the window's sliders keep the record's
// units, the LV2 ports' (a share from 0 to 1).
#pragma once

#include "dpf/bundled_programs.h"
#include "dpf/parameter_layout.h"
#include "lv2/control_values.h"
#include "lv2/processor_controls.h"

// A record's value as the DAW parameter holds it.
inline float DawValueOfRecord(const ParameterDescriptor& parameter, double record) {
    return static_cast<float>(record * parameter.kind().unitScale);
}

// A DAW parameter's value as the record's control. Scaled as the decimal
// the host's float stands for, so that 80 % is the 0.8 of a preset of 80,
// and the output the record's at 0.8 bit for bit.
inline float RecordControlOfDaw(const ParameterDescriptor& parameter, float value) {
    return static_cast<float>(RecordValueOf(value) / parameter.kind().unitScale);
}

// Parameter `index`'s value from the DAW's units to the record's control
// and back; the processor's own parameters, the bypass and the outputs are
// the same in both.
inline float ToRecordControl(const PluginVariant& variant, uint32_t index, float value) {
    const DawParameter daw = DawParameterAt(variant, index);
    return daw.kind == DawParameterKind::Record ? RecordControlOfDaw(kParameterTable[daw.row], value) : value;
}
inline float ToDawValue(const PluginVariant& variant, uint32_t index, float control) {
    const DawParameter daw = DawParameterAt(variant, index);
    return daw.kind == DawParameterKind::Record ? DawValueOfRecord(kParameterTable[daw.row], RecordValueOf(control))
                                                : control;
}

inline float DawDefaultValue(const PluginVariant& variant, uint32_t index) {
    const DawParameter daw = DawParameterAt(variant, index);
    switch (daw.kind) {
        case DawParameterKind::Record: {
            const ParameterDescriptor& parameter = kParameterTable[daw.row];
            return DawValueOfRecord(parameter, DefaultOf(parameter));
        }
        case DawParameterKind::Processor: return static_cast<float>(kProcessorControls[daw.row].defaultValue);
        case DawParameterKind::Bypass: break;
        case DawParameterKind::Output: return kPositionOutputs[daw.row].defaultValue;
    }
    return 0.0f;
}

// Every parameter but the bypass, which no program sets.
inline float DawProgramValue(const PluginVariant& variant, const BundledProgram& program, uint32_t index) {
    const DawParameter daw = DawParameterAt(variant, index);
    if (daw.kind != DawParameterKind::Record)
        return static_cast<float>(ProcessorControlValue(program.options, daw.row));
    const ParameterDescriptor& parameter = kParameterTable[daw.row];
    return DawValueOfRecord(parameter, RecordValueOfStored(parameter, program.values[daw.row]));
}

// The processor's options that the parameters after the record's hold.
inline ProcessorOptions DawProcessorOptions(const PluginVariant& variant, const float* values) {
    ProcessorOptions options;
    for (uint32_t i = 0; i < variant.processorControls.size(); ++i)
        SetProcessorControl(options, variant.processorControls[i], values[variant.controls.size() + i]);
    return options;
}
