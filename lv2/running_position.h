// Feeding the kernel from a host that picks its own block lengths.
#pragma once

#include <cstdint>

#include "plugin/effect_settings.h"

// The kernel places frame j of a block at BlockIndex x (the block's length)
// + j. To keep the oscillator running on across blocks of any length, each
// host block is cut into pieces whose length divides their start, and each
// piece gets BlockIndex = start / length: every frame then sits at its
// running frame count, modulo 2^32 as in the kernel: the positions the DLL
// gives when its host keeps one block length of at most 4096 frames.
//
// Length of the piece at `position` with `remaining` (at least 1) frames
// left: all of them when that divides the position (so a host that keeps one
// block length gets one piece a block), else the largest power of two that
// divides the position and fits: at most about 2 log2(frames) pieces.
uint32_t PieceLength(uint32_t position, uint32_t remaining);

// Processes `frames` frames of the channels in place, starting at the
// running `position`, which advances by `frames`.
void ApplyTremoloAt(float* const* channels, uint32_t channelCount, uint32_t frames, uint32_t& position,
                    EffectSettings& settings);
