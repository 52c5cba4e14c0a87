// The phase of the plug-in's oscillator in what a host recorded of a
// constant input with full modulation and no dry share, where the output is
// the input times the gain (1 + cos)/2.
#pragma once

#include <span>

// In degrees from -180 to 180, at `at`, a fractional index into `samples`:
// a least-squares fit of the cosine at `cyclesPerFrame` over the 5 ms
// either side. `fullScale` is the output at full gain.
double OscillatorPhaseAt(std::span<const float> samples, double at, double cyclesPerFrame, double fullScale = 1.0);
