// The LV2 plug-ins' ports, all derived from the parameter table so that the
// Turtle description, the plug-in and the presets cannot disagree.
//
//  index                mono                    stereo
//  controls             DryOut VolL LFrec       the nine, table order
//                       InvertL DisMain
//  then audio inputs    in                      in_l in_r
//  then audio outputs   out                     out_l out_r
//  then                 enabled (bypass), control (the host's timeline)
//  then                 Sync NoteL              Sync NoteL NoteR Phase
//                       (the processor's own controls, after the ports
//                       older versions had, which keep their indices)
//  then                 position_seconds position_beats (outputs, which the
//                       window's picture reads)
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dsp/tremolo_kernel_fields.h"
#include "lv2/position_outputs.h"
#include "lv2/processor_controls.h"
#include "plugin/effect_settings.h"

// A stored value (hundredths or a flag) in the record's units.
double RecordValueOfStored(const ParameterDescriptor& parameter, uint32_t stored);
// The table's default, in the record's units.
double DefaultOf(const ParameterDescriptor& parameter);
// The settings window's lock, the table's parameter of the window alone,
// which the kernel ignores and the processor sounds: the right channel
// follows the left.
constexpr bool IsChannelLink(const ParameterDescriptor& parameter) { return parameter.windowOnly(); }
// The key, which serves as the port's symbol, so that presets and automation
// written against the keys keep working.
std::string SymbolOf(const ParameterDescriptor& parameter);

struct PluginVariant {
    const char* uri;
    const char* label;  // follows the effect's name
    uint32_t channels;
    std::span<const uint8_t> controls;  // parameter table rows, in port order
    std::span<const uint8_t> processorControls;  // kProcessorControls rows, in port order
};

// Mono has no use for the second channel's fields nor for the channel link.
inline constexpr uint8_t kMonoControls[] = {0, 1, 3, 5, 7};
inline constexpr uint8_t kStereoControls[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
static_assert(std::size(kStereoControls) == kParameterCount);
inline constexpr uint8_t kMonoProcessorControls[] = {kSyncRow, kLeftNoteRow};
inline constexpr uint8_t kStereoProcessorControls[] = {kSyncRow, kLeftNoteRow, kRightNoteRow, kPhaseRow};
static_assert(std::size(kStereoProcessorControls) == kProcessorControlCount);

// None of the second channel's fields in mono, nor the lock.
static_assert([] {
    const ChannelFields& second = kChannelFields[1];
    for (const uint8_t row : kMonoControls) {
        const ParameterDescriptor& p = kParameterTable[row];
        if (IsChannelLink(p) || p.realField == second.frequency || p.realField == second.gain ||
            p.flagField == second.negate)
            return false;
    }
    return true;
}());

inline constexpr PluginVariant kPluginVariants[] = {
    {"urn:quorvel:tremolo:mono", "Mono", 1, kMonoControls, kMonoProcessorControls},
    {"urn:quorvel:tremolo:stereo", "Stereo", 2, kStereoControls, kStereoProcessorControls},
};

inline constexpr uint32_t kMaxControlPorts = kParameterCount;

constexpr uint32_t ControlPortCount(const PluginVariant& variant) {
    return static_cast<uint32_t>(variant.controls.size());
}

enum class AudioDirection { Input, Output };

constexpr uint32_t AudioPortIndex(const PluginVariant& variant, AudioDirection direction, uint32_t channel) {
    return ControlPortCount(variant) + (direction == AudioDirection::Output ? variant.channels : 0) + channel;
}

// The bypass switch, designated lv2:enabled.
constexpr uint32_t EnabledPortIndex(const PluginVariant& variant) {
    return ControlPortCount(variant) + 2 * variant.channels;
}

// The atom input that carries the host's time:Position.
constexpr uint32_t TimelinePortIndex(const PluginVariant& variant) { return EnabledPortIndex(variant) + 1; }

// The processor's controls, the i-th in the variant's order.
constexpr uint32_t ProcessorPortIndex(const PluginVariant& variant, uint32_t i) {
    return TimelinePortIndex(variant) + 1 + i;
}

// The outputs for the window, after every input.
constexpr uint32_t PositionPortIndex(const PluginVariant& variant, DawOutput output) {
    return ProcessorPortIndex(variant, static_cast<uint32_t>(variant.processorControls.size())) +
           static_cast<uint32_t>(output);
}

constexpr uint32_t PortCount(const PluginVariant& variant) {
    return PositionPortIndex(variant, DawOutput::Seconds) + kDawOutputCount;
}

// The plug-in's window, an LV2 UI of its own module.
std::string WindowUri(const PluginVariant& variant);

// "in", "out" for mono; "in_l", "out_r" and so on for stereo.
std::string AudioSymbol(const PluginVariant& variant, AudioDirection direction, uint32_t channel);
// "In", "Out L" and so on.
std::string AudioName(const PluginVariant& variant, AudioDirection direction, uint32_t channel);

// A control's name and comment: the table's, with a plug-in of one channel
// naming none ("Volume", not "Left volume"), and the link saying what it
// does to the sound here.
std::string ControlName(const PluginVariant& variant, const ParameterDescriptor& parameter);
std::string ControlComment(const PluginVariant& variant, const ParameterDescriptor& parameter);
std::string ProcessorControlName(const PluginVariant& variant, const ProcessorControl& control);
