#include "ui/scale_mapping.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "plugin/tremolo_parameters.h"

namespace tremolo::ui {
namespace {

// A share's percent is its position counted from the bottom, 100 at the top.
constexpr double kPercentPerShare = TremoloKinds[TREMOLO_KIND_SHARE].unitScale;
constexpr int32_t kShareBottom = static_cast<int32_t>(TremoloKinds[TREMOLO_KIND_SHARE].maximum * kPercentPerShare);

constexpr double kFrequencyMinimum = TremoloKinds[TREMOLO_KIND_FREQUENCY].minimum;
constexpr double kFrequencyMaximum = TremoloKinds[TREMOLO_KIND_FREQUENCY].maximum;
constexpr int32_t kFrequencyTop = 1;
constexpr int32_t kFrequencyBottom = 200;

// The nearest 32-bit position; values beyond it saturate rather than wrap.
int32_t SaturatedPosition(double position) {
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    if (std::isnan(position)) return 0;
    return static_cast<int32_t>(std::fmin(std::fmax(position, low), high));
}

std::u16string Widened(const char* first, const char* last) { return {first, last}; }

}  // namespace

double LinearToLog(double x, double xMin, double xMax, double vMin, double vMax) {
    const double lnMin = std::log(vMin);
    return std::exp(lnMin + (std::log(vMax) - lnMin) * (x - xMin) / (xMax - xMin));
}

double LogToLinear(double v, double vMin, double vMax, double xMin, double xMax) {
    const double lnMin = std::log(vMin);
    return xMin + (std::log(v) - lnMin) / (std::log(vMax) - lnMin) * (xMax - xMin);
}

double ShareScale::ValueAt(int32_t position) { return (kShareBottom - position) / kPercentPerShare; }

int32_t ShareScale::PositionOf(double value) {
    const double hundredths = std::trunc(value * kPercentPerShare + 0.5);
    if (std::isnan(hundredths)) return kShareBottom;  // shown as 0 %
    return SaturatedPosition(double{kShareBottom} - SaturatedPosition(hundredths));
}

std::u16string ShareScale::TextAt(int32_t position) {
    char text[24];
    auto end = std::to_chars(text, text + sizeof text - 2, int64_t{kShareBottom} - position).ptr;
    for (char c : {' ', '%'}) *end++ = c;
    return Widened(text, end);
}

double FrequencyScale::ValueAt(int32_t position) {
    return LinearToLog(201 - position, kFrequencyTop, kFrequencyBottom, kFrequencyMinimum, kFrequencyMaximum);
}

int32_t FrequencyScale::PositionOf(double value) {
    if (!(value > 0)) return kFrequencyBottom;
    const double fromBottom =
        std::floor(LogToLinear(value, kFrequencyMinimum, kFrequencyMaximum, kFrequencyTop, kFrequencyBottom) + 0.5);
    return SaturatedPosition(201.0 - SaturatedPosition(fromBottom));
}

std::u16string FrequencyScale::TextAt(int32_t position) {
    char text[400];  // room for any double in fixed notation
    auto end = std::to_chars(text, text + sizeof text - 3, ValueAt(position), std::chars_format::fixed, 1).ptr;
    for (char c : {' ', 'H', 'z'}) *end++ = c;
    return Widened(text, end);
}

}  // namespace tremolo::ui
