// The kernel's builds for particular instruction sets, each in a file of its
// own compiled for that set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/tremolo_kernel_fields.h"

// A mono block, and the two channels of a stereo one, whose frame 0 is at
// firstPosition.
using MonoFunction = void (*)(float* samples, uint32_t frames, uint32_t firstPosition, const EffectSettings& s);
using StereoFunction = void (*)(float* left, float* right, uint32_t frames, uint32_t firstPosition,
                                const EffectSettings& s);

struct BlockFunctions {
    MonoFunction mono;
    StereoFunction stereo;
};

struct LaneKernel {
    BlockFunctions blocks;
    // The vector cosine, for testing it on its own.
    void (*cosines)(const double* x, double* result, std::size_t count);
    // The output runs' test of a record field against the bits they hold.
    bool (*stillHoldsBits)(const double& field, double held);
};

// Samples of a channel from firstPosition on, exactly as the reference loop
// computes them, for vectors that need its code.
void ReferenceSamples(float* samples, uint32_t count, uint32_t firstPosition, double frequency,
                      const EffectSettings& s, const ChannelFields& c);

extern const LaneKernel kSse2Kernel;
extern const LaneKernel kAvx2Kernel;    // run only where CpuHasAvx2AndFma()
extern const LaneKernel kAvx512Kernel;  // run only where CpuHasAvx512()
