// The oscillator's cosine, computed the same way bit for bit on every target.
#pragma once

// cos(x) for any double, with an error below one unit in the last place.
// It uses IEEE double operations only (no platform library, no fused
// multiply-add), so the 32-bit Windows and the 64-bit Linux builds give
// identical results; platform libraries differ in their last bits.
double Cosine(double x);
