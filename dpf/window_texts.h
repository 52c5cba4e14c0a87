// The window's own texts that a language library may give in its string
// table, by string id: those the settings window's template does not hold.
// The ids are those of app/languages/german.rc's STRINGTABLE.
#pragma once

#include <array>
#include <cstdint>

#include "lv2/processor_controls.h"
#include "lv2/tempo_sync.h"

namespace tremolo::dpf {

struct ProcessorTextIds {
    uint16_t label, monoLabel;  // as the control's label and monoLabel
};

// By ProcessorControlRow.
inline constexpr ProcessorTextIds kProcessorTextIds[] = {
    {31200, 31201},  // tempo sync
    {31202, 31203},  // left note value
    {31204, 31205},  // right note value
    {31206, 31207},  // stereo phase
};
static_assert(std::size(kProcessorTextIds) == kProcessorControlCount);

// By index into kNoteValues, as the note chooser shows them.
inline constexpr std::array<uint16_t, kNoteValueCount> kNoteValueTextIds{
    31216, 31217, 31218, 31219, 31220, 31221, 31222, 31223,
    31224, 31225, 31226, 31227, 31228, 31229, 31230, 31231,
};

}  // namespace tremolo::dpf
