#include "dsp/tremolo_kernel.h"

#include <iterator>

#include "dsp/channel_array.h"
#include "dsp/cpu_features.h"
#include "dsp/oscillator.h"
#include "dsp/tremolo_kernel_fields.h"
#include "dsp/tremolo_kernel_isa.h"
#include "dsp/tremolo_kernel_paths.h"
#include "plugin/relaxed_field.h"

namespace {

// The oscillator's gain at a position: 1 at position 0, 0 at the troughs.
// Without a sample rate there is no oscillation, and the gain stays 1.
double OscillatorGain(uint32_t position, uint32_t sampleRate, double frequency) {
    if (sampleRate == 0) return 1.0;
    return OscillatorGainAt(OscillatorTurns(position, sampleRate, frequency) * 2.0 * kPi);
}

float TremoloSample(float sample, double oscillator, const EffectSettings& s, const ChannelFields& c) {
    const double x = sample;
    const double h = oscillator * x;
    const double gain = LoadRelaxed(s.*c.gain);
    const double y = DryMuted(LoadRelaxed(s.DisMain)) ? gain * h : gain * h + LoadRelaxed(s.DryOut) * x;
    float out = static_cast<float>(y);
    if (LoadRelaxed(s.*c.negate) != 0) out = static_cast<float>(out * -1.0);
    return out;
}

template <std::size_t kChannel>
void ReferenceChannel(float* samples, uint32_t frames, uint32_t base, const EffectSettings& s) {
    const ChannelFields& c = kChannelFields[kChannel];
    ReferenceSamples(samples, frames, base, LoadRelaxed(s.*c.frequency), s, c);
}

void ReferenceStereo(float* left, float* right, uint32_t frames, uint32_t base, const EffectSettings& s) {
    ReferenceChannel<0>(left, frames, base, s);
    ReferenceChannel<1>(right, frames, base, s);
}

constexpr BlockFunctions kReferenceBlocks = {&ReferenceChannel<0>, &ReferenceStereo};

void ApplyToChannels(StreamBuffer& block, uint32_t frames, EffectSettings& settings, const BlockFunctions& functions) {
    const std::size_t channels = ChannelCount(block.Channels);
    if (channels > 2) return;
    // LoadPreset may reset the index from another thread meanwhile.
    const uint32_t b = LoadRelaxed(settings.BlockIndex);
    StoreRelaxed(settings.BlockIndex, b + 1);
    const uint32_t base = b * frames;
    float* const* samples = block.Channels.First;
    if (channels == 2)
        functions.stereo(samples[0], samples[1], frames, base, settings);
    else if (channels == 1)
        functions.mono(samples[0], frames, base, settings);
}

// Null for a path that this processor cannot run.
const LaneKernel* FindKernel(KernelPath path) {
    switch (path) {
        case KernelPath::Sse2:
            return &kSse2Kernel;
        case KernelPath::Avx2:
            return CpuHasAvx2AndFma() ? &kAvx2Kernel : nullptr;
        case KernelPath::Avx512:
            return CpuHasAvx512() ? &kAvx512Kernel : nullptr;
    }
    return nullptr;
}

// The widest path this processor runs.
const LaneKernel& BestKernel() {
    static const LaneKernel& best = []() -> const LaneKernel& {
        for (auto path = std::rbegin(kKernelPaths); path != std::rend(kKernelPaths); ++path)
            if (const LaneKernel* kernel = FindKernel(*path)) return *kernel;
        return kSse2Kernel;
    }();
    return best;
}

}  // namespace

void ReferenceSamples(float* samples, uint32_t count, uint32_t firstPosition, double frequency,
                      const EffectSettings& s, const ChannelFields& c) {
    for (uint32_t j = 0; j < count; ++j) {
        const double g = OscillatorGain(firstPosition + j, LoadRelaxed(s.SampleRate), frequency);
        samples[j] = TremoloSample(samples[j], g, s, c);
    }
}

void ApplyTremolo(StreamBuffer& block, uint32_t frames, EffectSettings& settings) {
    ApplyToChannels(block, frames, settings, BestKernel().blocks);
}

void ApplyTremoloReference(StreamBuffer& block, uint32_t frames, EffectSettings& settings) {
    ApplyToChannels(block, frames, settings, kReferenceBlocks);
}

bool KernelPathAvailable(KernelPath path) { return FindKernel(path) != nullptr; }

void ApplyTremoloWith(KernelPath path, StreamBuffer& block, uint32_t frames, EffectSettings& settings) {
    ApplyToChannels(block, frames, settings, FindKernel(path)->blocks);
}

void CosinesWith(KernelPath path, const double* x, double* result, std::size_t count) {
    FindKernel(path)->cosines(x, result, count);
}

bool StillHoldsBitsWith(KernelPath path, const double& field, double held) {
    return FindKernel(path)->stillHoldsBits(field, held);
}
