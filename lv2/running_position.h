// Feeding the kernel from a host that picks its own block lengths.
#pragma once

#include <cstdint>

#include "plugin/effect_settings.h"

// The kernel places frame j of a block at BlockIndex x (the block's length)
// + j. To keep the oscillator running on across blocks of any length, each
// host block is cut into pieces whose length divides their start, and each
// piece gets BlockIndex = start / length: every frame then sits at its
// running frame count, modulo 2^32 as in the kernel. A host that uses one
// block length throughout gets the DLL's positions exactly.
//
// Length of the piece at `position` with `remaining` frames left: the
// largest power of two that divides the position and fits, so a block takes
// at most about 2 log2(frames) pieces, and one when the host's block length
// is a power of two.
uint32_t PieceLength(uint32_t position, uint32_t remaining);

// Processes `frames` frames of the channels in place, starting at the
// running `position`, which advances by `frames`.
void ApplyTremoloAt(float* const* channels, uint32_t channelCount, uint32_t frames, uint32_t& position,
                    EffectSettings& settings);
