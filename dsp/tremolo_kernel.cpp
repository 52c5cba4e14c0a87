#include "dsp/tremolo_kernel.h"

#include "dsp/channel_array.h"
#include "dsp/cosine.h"
#include "plugin/relaxed_field.h"

namespace {

struct ChannelFields {
    double EffectSettings::*frequency;
    double EffectSettings::*gain;
    int32_t EffectSettings::*negate;
};

constexpr ChannelFields kChannelFields[2] = {
    {&EffectSettings::LFrec, &EffectSettings::VolL, &EffectSettings::InvertL},
    {&EffectSettings::RFrec, &EffectSettings::VolR, &EffectSettings::InvertR},
};

float TremoloSample(float sample, double oscillator, const EffectSettings& s, const ChannelFields& c) {
    const double x = sample;
    const double h = oscillator * x;
    const double gain = LoadRelaxed(s.*c.gain);
    const double y = LoadRelaxed(s.DisMain) != 0 ? gain * h : gain * h + LoadRelaxed(s.DryOut) * x;
    float out = static_cast<float>(y);
    if (LoadRelaxed(s.*c.negate) != 0) out = static_cast<float>(out * -1.0);
    return out;
}

void ApplyToChannel(float* samples, uint32_t frames, uint32_t base, const EffectSettings& s,
                    const ChannelFields& c) {
    const double frequency = LoadRelaxed(s.*c.frequency);
    for (uint32_t j = 0; j < frames; ++j) {
        const double g = OscillatorGain(base + j, LoadRelaxed(s.SampleRate), frequency);
        samples[j] = TremoloSample(samples[j], g, s, c);
    }
}

}  // namespace

double OscillatorGain(uint32_t position, uint32_t sampleRate, double frequency) {
    if (sampleRate == 0) return 1.0;
    const double phase = static_cast<double>(position) / static_cast<double>(sampleRate) * frequency * 2.0 * kPi;
    const double g = (Cosine(phase) + 1.0) * 0.5;
    return g < 0.0 ? -g : g;
}

void ApplyTremolo(StreamBuffer& block, uint32_t frames, EffectSettings& settings) {
    const std::size_t channels = ChannelCount(block.Channels);
    if (channels > 2) return;
    const uint32_t b = settings.BlockIndex;
    settings.BlockIndex = b + 1;
    const uint32_t base = b * frames;
    for (std::size_t c = 0; c < channels; ++c)
        ApplyToChannel(block.Channels.First[c], frames, base, settings, kChannelFields[c]);
}
