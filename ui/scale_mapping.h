// How slider positions, record values and value texts correspond, for the
// parameter table's continuous kinds. The sliders have their minimum at the
// top, so positions count from the other end to put the largest value there.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/tremolo_parameters.h"

namespace tremolo::ui {

// x on xMin..xMax onto vMin..vMax, equal steps giving equal ratios.
double LinearToLog(double x, double xMin, double xMax, double vMin, double vMax);
// The inverse; the value's range comes before the position's.
double LogToLinear(double v, double vMin, double vMax, double xMin, double xMax);

// A slider's positions, from the top one to the bottom one.
struct PositionRange {
    int32_t top;
    int32_t bottom;
};

// A frequency's slider has this many steps of equal ratio over the kind's range.
inline constexpr int32_t kFrequencySteps = 200;

// A share's slider has a position per whole unit it shows (a percent), the
// kind's maximum at the top; a frequency's its steps.
constexpr PositionRange PositionsOf(TremoloParameterKind kind) {
    const TremoloKindInfo& k = TremoloKinds[kind];
    if (kind == TREMOLO_KIND_FREQUENCY) return {1, kFrequencySteps};
    return {0, static_cast<int32_t>((k.maximum - k.minimum) * k.unitScale)};
}

// The shares (dry out, volumes): 0..100 % on positions 100..0.
struct ShareScale {
    static double ValueAt(int32_t position);
    static int32_t PositionOf(double value);
    static std::u16string TextAt(int32_t position);  // "80 %"
};

// The frequencies: 100 Hz at position 1 down to 0.1 Hz at position 200.
struct FrequencyScale {
    static double ValueAt(int32_t position);
    // A frequency of zero or below, or not a number, has no logarithm: it
    // is placed at the bottom, beside the slowest frequency it is nearest.
    static int32_t PositionOf(double value);
    static std::u16string TextAt(int32_t position);  // "9.1 Hz"
};

// The scale of a continuous kind (a share or a frequency).
double ValueAt(TremoloParameterKind kind, int32_t position);
int32_t PositionOf(TremoloParameterKind kind, double value);
std::u16string TextAt(TremoloParameterKind kind, int32_t position);

}  // namespace tremolo::ui
