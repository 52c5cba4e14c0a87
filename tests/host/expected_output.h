// What the host must write: the effect's formula with the default parameters,
// applied request by request exactly as ProcessStream splits the stream.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/host/sound_files.h"

// The host's default ProcessStream block.
inline constexpr uint32_t kDefaultBlock = 4096;

// The output for `input` when the host calls ProcessStream with blocks of
// `blockFrames` until one comes back short.
std::vector<float> ExpectedTremolo(const Sound& input, uint32_t blockFrames);
