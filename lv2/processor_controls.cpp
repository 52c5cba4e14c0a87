/*
 * Carries values between a host's numbers and the fields of ProcessorOptions, the field chosen by
 * table row.
 */
#include "lv2/processor_controls.h"

#include <algorithm>
#include <cmath>

void SetProcessorControl(ProcessorOptions& options, uint32_t row, double value) {
    const ProcessorControl& control = kProcessorControls[row];
    // Comes before the clamp, which cannot order a NaN.
    if (!std::isfinite(value)) value = control.defaultValue;
    value = std::clamp(value, control.minimum, control.maximum);
    switch (row) {
        case kSyncRow: options.sync = value > 0.0; break;
        case kLeftNoteRow:
        // The clamp has left 0 to 15, so the cast cannot wrap: 7.6 becomes 8 and -3 becomes 0.
        case kRightNoteRow: options.notes[row - kLeftNoteRow] = static_cast<uint32_t>(std::lround(value)); break;
        default: options.phaseDegrees = value; break;
    }
}

double ProcessorControlValue(const ProcessorOptions& options, uint32_t row) {
    switch (row) {
        case kSyncRow: return options.sync ? 1.0 : 0.0;
        case kLeftNoteRow:
        case kRightNoteRow: return options.notes[row - kLeftNoteRow];
        default: return options.phaseDegrees;
    }
}
