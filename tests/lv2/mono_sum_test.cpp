// Each bundled preset summed to mono: on a mono source the sum of the two
// outputs loses at most 1 dB against the channels themselves, so no preset
// takes its width from opposite polarities that cancel in mono. With and
// without a tempo from the host, for the synced ones.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "lv2/preset_file.h"
#include "tests/lv2/module_host.h"

namespace {

constexpr int kRate = 48000;

double Rms(const std::vector<double>& samples) {
    double sum = 0.0;
    for (const double s : samples) sum += s * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

void Load(Lv2Instance& instance, const NamedPreset& preset, const PluginVariant& variant) {
    for (const uint8_t row : variant.controls)
        instance.SetControl(SymbolOf(kParameterTable[row]),
                            static_cast<float>(RecordValueOfStored(kParameterTable[row], preset.values[row])));
    for (const uint8_t row : variant.processorControls)
        instance.SetControl(kProcessorControls[row].symbol,
                            static_cast<float>(ProcessorControlValue(preset.options, row)));
}

TEST(Lv2Presets, KeepTheirLevelSummedToMono) {
    const Lv2Module module;
    std::ifstream file(TREMOLO_PRESETS_INI);
    const std::vector<NamedPreset> presets = ReadPresets(file);
    ASSERT_FALSE(presets.empty());
    // One source on both channels, four seconds.
    const Sound source = Noise(1, kRate, 4 * kRate, 0.9f);
    Sound input{2, kRate, {}};
    for (const float s : source.samples) input.samples.insert(input.samples.end(), {s, s});
    for (const NamedPreset& preset : presets)
        for (const bool tempo : {false, true}) {
            SCOPED_TRACE(testing::Message() << preset.name << (tempo ? ", at 120 BPM" : ""));
            Lv2Instance instance(module, kPluginVariants[1], kRate, true);
            Load(instance, preset, kPluginVariants[1]);
            const std::vector<float> output =
                instance.Process(input, std::vector<uint32_t>{1024}, kSeparateBuffers, [&](Lv2Instance& host, std::size_t n) {
                    if (tempo && n == 0) host.QueuePosition(0, 1.0f, {0, 0.0f, 120.0f});
                });
            std::vector<double> left, right, sum;
            for (std::size_t i = 0; i < output.size(); i += 2) {
                left.push_back(output[i]);
                right.push_back(output[i + 1]);
                sum.push_back((double(output[i]) + output[i + 1]) / 2.0);
            }
            const double channels = std::sqrt((Rms(left) * Rms(left) + Rms(right) * Rms(right)) / 2.0);
            EXPECT_GE(20.0 * std::log10(Rms(sum) / channels), -1.0);
        }
}

}  // namespace
