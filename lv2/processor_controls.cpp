#include "lv2/processor_controls.h"

#include <algorithm>
#include <cmath>

void SetProcessorControl(ProcessorOptions& options, uint32_t row, double value) {
    const ProcessorControl& control = kProcessorControls[row];
    if (!std::isfinite(value)) value = control.defaultValue;
    value = std::clamp(value, control.minimum, control.maximum);
    switch (row) {
        case 0: options.sync = value > 0.0; break;
        case 1:
        case 2: options.notes[row - 1] = static_cast<uint32_t>(std::lround(value)); break;
        default: options.phaseDegrees = value; break;
    }
}

double ProcessorControlValue(const ProcessorOptions& options, uint32_t row) {
    switch (row) {
        case 0: return options.sync ? 1.0 : 0.0;
        case 1:
        case 2: return options.notes[row - 1];
        default: return options.phaseDegrees;
    }
}
