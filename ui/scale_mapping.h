// How slider positions, record values and value texts correspond. The
// sliders have their minimum at the top, so positions count from the other
// end to put the largest value there.
#pragma once

#include <cstdint>
#include <string>

namespace tremolo::ui {

// x on xMin..xMax onto vMin..vMax, equal steps giving equal ratios.
double LinearToLog(double x, double xMin, double xMax, double vMin, double vMax);
// The inverse; the value's range comes before the position's.
double LogToLinear(double v, double vMin, double vMax, double xMin, double xMax);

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

}  // namespace tremolo::ui
