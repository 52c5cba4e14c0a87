// ecasound, an LV2 host nobody here wrote, running the bundle headless from
// files: a bundled preset gives the kernel's samples, and an automation of
// every control, as a song's envelopes would move them, stays without a
// click. ecasound hands every control its value (zero where none is given,
// not the port's default), in blocks of its own buffer size.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "lv2/preset_file.h"
#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/lv2/lv2_tools.h"
#include "tests/lv2/preset_controls.h"
#include "tests/lv2/running_reference.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kRate = 44100;

// The chain's effect with the values of its control ports, the bypass last.
std::string EffectArgument(const PluginVariant& variant, const std::vector<std::string>& values) {
    std::string argument = std::string("-elv2:") + variant.uri;
    for (const std::string& value : values) argument += "," + value;
    return argument;
}

std::vector<std::string> PortTexts(const StoredPreset& preset, const PluginVariant& variant) {
    std::vector<std::string> texts;
    for (const ControlSetting& control : ControlsOf(preset, variant)) texts.push_back(control.text);
    texts.push_back("1");
    return texts;
}

// Float samples in and out, in ecasound's blocks of 1024 frames; `chain` is
// the effect and its controllers.
std::vector<float> RunEcasound(const Sound& input, const std::vector<std::string>& chain) {
    const ScratchFolder folder;
    WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::string format = "-f:f32_le," + std::to_string(input.channels) + "," + std::to_string(input.sampleRate);
    std::vector<std::string> arguments{"-q", "-b:1024", format, "-i", folder / "in.wav", "-o", folder / "out.wav"};
    arguments.insert(arguments.end(), chain.begin(), chain.end());
    // ecasound does not free its controllers at exit; the module's own memory
    // is checked by the tests that load it in this process.
    const HostRun run = RunLv2Tool(TREMOLO_ECASOUND, arguments, {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const SoundOnDisk output = ReadSound(folder / "out.wav");
    EXPECT_EQ(output.sound.channels, input.channels);
    return output.sound.samples;
}

std::vector<NamedPreset> BundledPresets() {
    std::ifstream file(TREMOLO_PRESETS_INI);
    return ReadPresets(file);
}

TEST(Ecasound, GivesTheKernelsSamplesWithEachBundledPreset) {
    const std::vector<NamedPreset> presets = BundledPresets();
    ASSERT_FALSE(presets.empty());
    for (const PluginVariant& variant : kPluginVariants)
        for (const NamedPreset& named : presets) {
            SCOPED_TRACE(testing::Message() << variant.uri << ", " << named.name);
            const StoredPreset preset = PresetOf(named.values);
            const Sound input = Noise(static_cast<int>(variant.channels), kRate, 20000, 0.9f);
            EXPECT_TRUE(SameSamples(RunEcasound(input, {EffectArgument(variant, PortTexts(preset, variant))}),
                                    RunningTremolo(input, preset)));
        }
}

// Where each control of the stereo plug-in goes, one after another, as a
// linear envelope over 0.3 s; the bypass last, so that the end is the input.
struct Automation {
    const char* symbol;
    double from, to;
};

const Automation kAutomations[] = {
    {"DryOut", 0.5, 0.2},  {"VolL", 0.8, 0.3},    {"VolR", 0.8, 1.0},    {"LFrec", 9.0, 2.0},
    {"RFrec", 9.0, 14.0},  {"InvertL", 0.0, 1.0}, {"InvertR", 0.0, 1.0}, {"DisMain", 0.0, 1.0},
    {"LockCh", 0.0, 1.0},  {"enabled", 1.0, 0.0},
};

constexpr double kFirstMove = 0.5;  // seconds
constexpr double kMoveApart = 0.15;
constexpr double kMoveLength = 0.3;
constexpr double kSeconds = 2.5;

std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// ecasound's generic linear envelope: between `from` and `to`, still until
// `start`, then a straight line.
std::string Envelope(std::size_t parameter, const Automation& automation, double start) {
    return "-klg:" + std::to_string(parameter) + "," + Number(automation.from) + "," + Number(automation.to) +
           ",4,0,0," + Number(start) + ",0," + Number(start + kMoveLength) + ",1," + Number(kSeconds) + ",1";
}

TEST(Ecasound, AutomationOfEveryControlDoesNotClick) {
    const PluginVariant& stereo = kPluginVariants[1];
    std::vector<std::string> values, chain;
    for (const Automation& automation : kAutomations) values.push_back(Number(automation.from));
    chain.push_back(EffectArgument(stereo, values));
    for (std::size_t i = 0; i < std::size(kAutomations); ++i)
        chain.push_back(Envelope(i + 1, kAutomations[i], kFirstMove + kMoveApart * static_cast<double>(i)));
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    const Sound input = Constant(2, kRate, frames, 0.5f);

    const std::vector<float> output = RunEcasound(input, chain);
    ASSERT_EQ(output.size(), input.samples.size());
    // Before the first move, the kernel's samples.
    const auto still = static_cast<std::ptrdiff_t>(2 * (kFirstMove * kRate - 1024));
    const std::vector<float> kernel = RunningTremolo(input, kDefaultPreset);
    EXPECT_TRUE(SameSamples({output.begin(), output.begin() + still}, {kernel.begin(), kernel.begin() + still}));
    for (const float sample : output) ASSERT_TRUE(std::isfinite(sample));
    EXPECT_LE(LargestStep(output, 2), 0.01f);
    // Every move arrived: the bypass, last, leaves the input itself.
    EXPECT_EQ(output.back(), 0.5f);
}

}  // namespace
