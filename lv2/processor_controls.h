// The controls the processor adds to the library's nine parameters: tempo
// sync, each channel's note value and the stereo phase offset. Plain C++:
// each plug-in format describes its ports from this table.
#pragma once

#include <array>
#include <cstdint>

#include "lv2/tempo_sync.h"

struct ProcessorOptions {
    bool sync = false;
    std::array<uint32_t, 2> notes{kQuarterNote, kQuarterNote};  // indices into kNoteValues
    double phaseDegrees = 0.0;  // how far the right oscillator runs ahead of the left
    bool operator==(const ProcessorOptions&) const = default;
};

enum class ProcessorControlKind { Switch, NoteValue, Degrees };

struct ProcessorControl {
    const char* symbol;  // also the key in the bundled presets' file
    const char* label;
    const char* monoLabel;  // the name in a plug-in of one channel
    const char* description;
    ProcessorControlKind kind;
    double minimum, maximum, defaultValue;
};

inline constexpr ProcessorControl kProcessorControls[] = {
    {"Sync", "Tempo sync", "Tempo sync",
     "On: the rates follow the host's tempo, one cycle per note value, and the phase its bar and beat",
     ProcessorControlKind::Switch, 0, 1, 0},
    {"NoteL", "Left note value", "Note value", "The note value one cycle of the left oscillator lasts in tempo sync",
     ProcessorControlKind::NoteValue, 0, kNoteValueCount - 1, kQuarterNote},
    {"NoteR", "Right note value", "Note value", "The note value one cycle of the right oscillator lasts in tempo sync",
     ProcessorControlKind::NoteValue, 0, kNoteValueCount - 1, kQuarterNote},
    {"Phase", "Stereo phase", "Stereo phase",
     "How far the right channel's oscillator runs ahead of the left's, in degrees of its cycle",
     ProcessorControlKind::Degrees, 0, 360, 0},
};
inline constexpr uint32_t kProcessorControlCount = static_cast<uint32_t>(std::size(kProcessorControls));

// The table's rows by name.
enum ProcessorControlRow : uint8_t { kSyncRow, kLeftNoteRow, kRightNoteRow, kPhaseRow };
static_assert(kProcessorControls[kPhaseRow].kind == ProcessorControlKind::Degrees);

// Sets the option of table row `row` from a host's value: one that is not a
// number, or infinite, counts as the default, one beyond the range as the
// nearer end, a note value as the nearest whole one.
void SetProcessorControl(ProcessorOptions& options, uint32_t row, double value);
// The option of table row `row` as a control's value.
double ProcessorControlValue(const ProcessorOptions& options, uint32_t row);
