// The kernel's instruction-set paths by name, for tests and benchmarks that
// run one in particular. ApplyTremolo takes the best available one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/effect_settings.h"

enum class KernelPath { Sse2, Avx2, Avx512 };

// From the narrowest to the widest.
inline constexpr KernelPath kKernelPaths[] = {KernelPath::Sse2, KernelPath::Avx2, KernelPath::Avx512};

// Runnable on this processor.
bool KernelPathAvailable(KernelPath path);

// As ApplyTremolo, on the given available path.
void ApplyTremoloWith(KernelPath path, StreamBuffer& block, uint32_t frames, EffectSettings& settings);

// The path's vector cosine of count arguments, meant to give Cosine's bits.
void CosinesWith(KernelPath path, const double* x, double* result, std::size_t count);

// Whether the path's output runs take the field to hold held still: true
// only for the same bits.
bool StillHoldsBitsWith(KernelPath path, const double& field, double held);
