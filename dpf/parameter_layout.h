// The DAW plug-ins' parameters, in the order that gives them their IDs.
// The IDs are fixed: automation and saved projects refer to them, so none
// is reordered or removed, and a parameter added later goes after the
// bypass.
//
//  index   stereo                              mono
//  0-8     DryOut VolL VolR LFrec RFrec        DryOut VolL LFrec InvertL
//          InvertL InvertR DisMain LockCh      DisMain            (0-4)
//  9-12    Sync NoteL NoteR Phase              Sync NoteL         (5-6)
//  13      bypass                              bypass             (7)
//  14-15   Seconds Beats                       Seconds Beats      (8-9)
//  16-17   BeatsPerBar BeatUnit                BeatsPerBar BeatUnit (10-11)
//
// The last four are outputs, which the host shows but never sets, for the
// window's picture: where the oscillators stand on the timeline in seconds,
// the song's position in beats once the host has given a tempo (-1 before),
// and the metre those beats count in (4/4 until the host gives one); the
// LV2 plug-ins publish them too (lv2/position_outputs.h).
//
// CLAP's parameter ID is the index; VST3's is the index + 1, as the
// framework puts its program list at 0. Saved states name the parameters by
// symbol, the keys the library's presets use.
#pragma once

#include <cstdint>

#include "lv2/lv2_ports.h"

enum class DawParameterKind : uint8_t { Record, Processor, Bypass, Output };

struct DawParameter {
    DawParameterKind kind;
    uint8_t row;  // into kParameterTable or kProcessorControls, or a DawOutput
};

constexpr uint32_t BypassIndex(const PluginVariant& variant) {
    return static_cast<uint32_t>(variant.controls.size() + variant.processorControls.size());
}

constexpr uint32_t DawParameterCount(const PluginVariant& variant) { return BypassIndex(variant) + 1 + kDawOutputCount; }

constexpr uint32_t DawOutputIndex(const PluginVariant& variant, DawOutput output) {
    return BypassIndex(variant) + 1 + static_cast<uint32_t>(output);
}

// The record's parameters in the LV2 ports' order, then the processor's.
constexpr DawParameter DawParameterAt(const PluginVariant& variant, uint32_t index) {
    const auto records = static_cast<uint32_t>(variant.controls.size());
    if (index < records) return {DawParameterKind::Record, variant.controls[index]};
    if (index < BypassIndex(variant)) return {DawParameterKind::Processor, variant.processorControls[index - records]};
    if (index == BypassIndex(variant)) return {DawParameterKind::Bypass, 0};
    return {DawParameterKind::Output, static_cast<uint8_t>(index - BypassIndex(variant) - 1)};
}

inline constexpr uint32_t kMaxDawParameters = kParameterCount + kProcessorControlCount + 1 + kDawOutputCount;

static_assert(DawParameterCount(kPluginVariants[1]) == kMaxDawParameters);
static_assert(BypassIndex(kPluginVariants[0]) == 7 && BypassIndex(kPluginVariants[1]) == 13 &&
                  DawOutputIndex(kPluginVariants[0], DawOutput::Seconds) == 8 &&
                  DawOutputIndex(kPluginVariants[1], DawOutput::Beats) == 15 &&
                  DawOutputIndex(kPluginVariants[0], DawOutput::BeatUnit) == 11 &&
                  DawOutputIndex(kPluginVariants[1], DawOutput::BeatUnit) == 17,
              "the IDs above are fixed");
