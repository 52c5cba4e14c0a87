// The buffers and settings that the kernel's benchmarks share: the Google
// Benchmark program natively and the plain timing loop under Wine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/effect_settings.h"

inline constexpr uint32_t kBlockFrames = 4096;
// Blocks in the stretch of stream that a kernel benchmark goes round: about
// 22 seconds at 48 kHz.
inline constexpr uint32_t kStretchBlocks = 256;
// Blocks processed before the samples are made afresh: few enough that
// they stay normal numbers, many enough that refilling costs nothing much.
inline constexpr uint32_t kBlocksPerFill = 16;
// The first block of the stretch near position 2^31 (after 12 hours at
// 48 kHz).
inline constexpr uint32_t kBlockNear2To31 = 524288;
// The first block of the last stretch before positions wrap at 2^32 (after
// 24 hours at 48 kHz).
inline constexpr uint32_t kBlockNear2To32 = (1u << 20) - kStretchBlocks;

// Channel memory at chosen offsets from 4 KiB boundaries: a copy whose
// destination lies just past a 4 KiB multiple from its source runs many
// times slower and would misstate the reference figure.
class Channels {
public:
    Channels(std::size_t channels, std::size_t frames, std::size_t offsetBytes = 0) : frames_(frames) {
        constexpr std::size_t kPage = 4096;
        for (std::size_t c = 0; c < channels; ++c) {
            const std::size_t bytes = frames * sizeof(float) + 2 * kPage + offsetBytes;
            memory_.push_back(std::make_unique<std::byte[]>(bytes));
            const auto address = reinterpret_cast<uintptr_t>(memory_.back().get());
            const uintptr_t page = (address + kPage - 1) / kPage * kPage;
            pointers_.push_back(reinterpret_cast<float*>(page + offsetBytes + c * 1024));
        }
        Fill();
    }
    // Repeated passes of the effect would take the samples down to
    // subnormal numbers and zeros, which no real signal is.
    void Fill() {
        for (float* samples : pointers_)
            for (std::size_t j = 0; j < frames_; ++j) samples[j] = float(j % 200) / 100.0f - 1.0f;
    }

    float* operator[](std::size_t c) { return pointers_[c]; }
    std::size_t size() const { return pointers_.size(); }
    void Describe(StreamBuffer& buffer, int32_t frames) {
        buffer.Channels.First = pointers_.data();
        buffer.Channels.Last = pointers_.data() + pointers_.size();
        buffer.FrameCount = frames;
    }

private:
    std::size_t frames_;
    std::vector<std::unique_ptr<std::byte[]>> memory_;
    std::vector<float*> pointers_;
};

// A stream's settings while it plays, both channels at one rate unless
// unequalRates.
inline EffectSettings StreamingSettings(bool unequalRates = false) {
    EffectSettings s{};
    s.DryOut = 0.5, s.VolL = s.VolR = 0.8, s.LFrec = s.RFrec = 9.0;
    if (unequalRates) s.RFrec = 7.0;
    s.SampleRate = 48000;
    return s;
}
