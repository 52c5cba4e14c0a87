// The effect's formula written out plainly, as the independent reference
// that processed audio is checked against. The cosine is the plug-in's own,
// tested on its own against an extended-precision reference.
#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/cosine.h"

struct ChannelSettings {
    double frequency, gain, dryOut;
    bool disMain, negate;
};

inline float ReferenceTremolo(float x, uint32_t position, uint32_t sampleRate, const ChannelSettings& s) {
    const double phase = double(position) / double(sampleRate) * s.frequency * 2.0 * 3.141592653589793;
    const double g = std::fabs((Cosine(phase) + 1.0) * 0.5);
    const double modulated = s.gain * (g * double(x));
    const float y = float(s.disMain ? modulated : modulated + s.dryOut * double(x));
    return s.negate ? -y : y;
}
