// What the host must write: the effect's formula with a preset's parameters,
// applied request by request exactly as ProcessStream splits the stream.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/host/sound_files.h"
#include "tests/support/reference_tremolo.h"

// The host's default ProcessStream block.
inline constexpr uint32_t kDefaultBlock = 4096;

// A preset's nine values as the stores keep them: hundredths of the record's
// value for the first five, the flags' own bits for the rest.
struct StoredPreset {
    uint32_t dryOut, volL, volR, lFrec, rFrec;
    int32_t invertL, invertR, disMain, lockCh;
};

// The parameters of a record from Initialize without a preset.
inline constexpr StoredPreset kDefaultPreset{50, 80, 80, 900, 900, 0, 0, 0, 0};

// What a record made from the preset holds for each channel: the stored
// hundredths read unsigned and divided by 100, the flags tested for nonzero.
std::array<ChannelSettings, 2> ChannelsOf(const StoredPreset& preset);

// The output for `input` when the host calls ProcessStream with blocks of
// `blockFrames` until one comes back short, the input padded with silence
// to whole blocks and the output cut back to the input's length.
std::vector<float> ExpectedTremolo(const Sound& input, uint32_t blockFrames,
                                   const StoredPreset& preset = kDefaultPreset);

// Equal sample for sample; otherwise the first that differs.
testing::AssertionResult SameSamples(const std::vector<float>& actual, const std::vector<float>& expected);
