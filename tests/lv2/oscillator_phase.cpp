/*
 * Finds the oscillator's phase by fitting a cosine and a sine of known frequency to the recorded
 * gain, then taking the angle of the two weights.
 */
#include "tests/lv2/oscillator_phase.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

double OscillatorPhaseAt(std::span<const float> samples, double at, double cyclesPerFrame, double fullScale) {
    constexpr double kPi = 3.141592653589793, kReach = 240;
    const double omega = 2.0 * kPi * cyclesPerFrame;
    double cc = 0, cs = 0, ss = 0, yc = 0, ys = 0;
    const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(at - kReach)));
    // The window is cut at the ends of the recording, which must not be empty.
    const auto last = std::min(samples.size() - 1, static_cast<std::size_t>(at + kReach));
    for (std::size_t n = first; n <= last; ++n) {
        const double t = static_cast<double>(n) - at;
        const double c = std::cos(omega * t), s = std::sin(omega * t);
        const double y = 2.0 * samples[n] / fullScale - 1.0;  // the cosine itself
        cc += c * c, cs += c * s, ss += s * s, yc += y * c, ys += y * s;
    }
    // y = cos(phase + omega t) = cos(phase) c - sin(phase) s
    const double det = cc * ss - cs * cs;
    // Cramer's rule on the two normal equations. Near an end the window is lopsided and `cs` is
    // not zero, so the cross terms matter.
    const double cosine = (yc * ss - ys * cs) / det, minusSine = (ys * cc - yc * cs) / det;
    return std::atan2(-minusSine, cosine) * 180.0 / kPi;
}
