#include "ui/scale_mapping.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace tremolo::ui {
namespace {

constexpr const TremoloKindInfo& kShare = TremoloKinds[TREMOLO_KIND_SHARE];
constexpr const TremoloKindInfo& kFrequency = TremoloKinds[TREMOLO_KIND_FREQUENCY];

// A share's shown value is its position counted from the bottom, the most at
// the top; the bottom shows none.
constexpr double kUnitsPerShare = kShare.unitScale;
constexpr int32_t kShareBottom = PositionsOf(TREMOLO_KIND_SHARE).bottom;
static_assert(kShare.minimum == 0.0 && PositionsOf(TREMOLO_KIND_SHARE).top == 0);

constexpr int32_t kFrequencyTop = PositionsOf(TREMOLO_KIND_FREQUENCY).top;
constexpr int32_t kFrequencyBottom = PositionsOf(TREMOLO_KIND_FREQUENCY).bottom;

// The nearest 32-bit position; values beyond it saturate rather than wrap.
int32_t SaturatedPosition(double position) {
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    if (std::isnan(position)) return 0;
    return static_cast<int32_t>(std::fmin(std::fmax(position, low), high));
}

// The number's text, a space and the kind's unit.
std::u16string WithUnit(const char* first, const char* last, const TremoloKindInfo& kind) {
    std::u16string text(first, last);
    text += u' ';
    for (const char c : std::string_view(kind.unit)) text += static_cast<char16_t>(c);
    return text;
}

}  // namespace

double LinearToLog(double x, double xMin, double xMax, double vMin, double vMax) {
    const double lnMin = std::log(vMin);
    return std::exp(lnMin + (std::log(vMax) - lnMin) * (x - xMin) / (xMax - xMin));
}

double LogToLinear(double v, double vMin, double vMax, double xMin, double xMax) {
    const double lnMin = std::log(vMin);
    return xMin + (std::log(v) - lnMin) / (std::log(vMax) - lnMin) * (xMax - xMin);
}

double ShareScale::ValueAt(int32_t position) { return (kShareBottom - position) / kUnitsPerShare; }

int32_t ShareScale::PositionOf(double value) {
    const double shown = std::trunc(value * kUnitsPerShare + 0.5);
    if (std::isnan(shown)) return kShareBottom;  // shown as none
    return SaturatedPosition(double{kShareBottom} - SaturatedPosition(shown));
}

std::u16string ShareScale::TextAt(int32_t position) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, int64_t{kShareBottom} - position).ptr;
    return WithUnit(text, end, kShare);
}

// Positions run from the fastest at the top to the slowest at the bottom.
double FrequencyScale::ValueAt(int32_t position) {
    return LinearToLog(kFrequencyTop + kFrequencyBottom - position, kFrequencyTop, kFrequencyBottom,
                       kFrequency.minimum, kFrequency.maximum);
}

int32_t FrequencyScale::PositionOf(double value) {
    if (!(value > 0)) return kFrequencyBottom;
    const double fromBottom = std::floor(
        LogToLinear(value, kFrequency.minimum, kFrequency.maximum, kFrequencyTop, kFrequencyBottom) + 0.5);
    return SaturatedPosition(double{kFrequencyTop + kFrequencyBottom} - SaturatedPosition(fromBottom));
}

std::u16string FrequencyScale::TextAt(int32_t position) {
    char text[400];  // room for any double in fixed notation
    const auto end = std::to_chars(text, text + sizeof text, ValueAt(position), std::chars_format::fixed, 1).ptr;
    return WithUnit(text, end, kFrequency);
}

double ValueAt(TremoloParameterKind kind, int32_t position) {
    return kind == TREMOLO_KIND_FREQUENCY ? FrequencyScale::ValueAt(position) : ShareScale::ValueAt(position);
}

int32_t PositionOf(TremoloParameterKind kind, double value) {
    return kind == TREMOLO_KIND_FREQUENCY ? FrequencyScale::PositionOf(value) : ShareScale::PositionOf(value);
}

std::u16string TextAt(TremoloParameterKind kind, int32_t position) {
    return kind == TREMOLO_KIND_FREQUENCY ? FrequencyScale::TextAt(position) : ShareScale::TextAt(position);
}

}  // namespace tremolo::ui
