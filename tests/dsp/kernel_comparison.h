// A kernel path against the reference loop on the same block: the tests'
// corpus and the benchmark program's long run both go through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "dsp/tremolo_kernel_paths.h"

struct KernelCase {
    std::size_t channels;  // 1 or 2
    uint32_t frames;
    uint32_t firstPosition;  // of frame 0, rounded down to what frames allows
    uint32_t sampleRate;
    double frequency[2], gain[2];
    double dryOut;
    int32_t disMain;
    int32_t invert[2];
};

std::string Describe(const KernelCase& c);

const char* NameOf(KernelPath path);

// Runs both on the same input, made from the seed: mostly noise in [-1, 1),
// with zeros, subnormals, huge values, infinities and NaNs among it.
// Empty when every output bit and the advanced block index agree, else
// the first difference.
std::optional<std::string> CompareWithReference(KernelPath path, const KernelCase& c, uint64_t seed);

// A case drawn from the values the tests tabulate and from ranges around
// them, for runs longer than a test's.
KernelCase RandomCase(std::mt19937_64& random);

// The long run, where the program's only argument is --exactness_samples=N:
// random cases until N samples are done, on every path this processor has,
// printing each path's count or the first difference. Returns the
// program's exit status, or nothing for other arguments.
std::optional<int> LongExactnessRun(int argc, char** argv);
