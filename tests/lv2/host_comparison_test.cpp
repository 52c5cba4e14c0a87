// lv2apply, a real LV2 host, against the reference host on the same file and
// settings: the same samples, bit for bit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lv2/lv2_ports.h"
#include "tests/host/expected_output.h"
#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"
#include "tests/lv2/lv2_tools.h"
#include "tests/lv2/preset_controls.h"
#include "tests/lv2/running_reference.h"

namespace {

// A whole number of the reference host's blocks in every case below: its
// last, short block would restart the oscillator at BlockIndex x (that
// block's length), where a continuous stream has none.
constexpr sf_count_t kFrames = 6 * 4096;

struct ComparisonCase : NamedCase {
    int channels;
    int sampleRate;
    std::optional<StoredPreset> preset;  // empty: both hosts use the defaults they know
    std::optional<uint32_t> block;       // tremolo-host's --block
};

class Lv2ApplyAgainstHost : public testing::TestWithParam<ComparisonCase> {};

TEST_P(Lv2ApplyAgainstHost, GivesTheSameSamples) {
    const ComparisonCase& c = GetParam();
    const ScratchFolder folder;
    const Sound input = Noise(c.channels, c.sampleRate, kFrames, 0.9f);
    WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::vector<ControlSetting> controls = c.preset ? ControlsOf(*c.preset, VariantFor(c.channels)) : std::vector<ControlSetting>{};
    // The library leaves the link to its settings window; the host is given
    // the values the link makes.
    const std::vector<ControlSetting> heard =
        c.preset ? ControlsOf(AsHeard(*c.preset), VariantFor(c.channels)) : std::vector<ControlSetting>{};

    std::vector<std::string> hostArguments{"process", folder / "in.wav", folder / "host.wav"};
    if (c.block) hostArguments.insert(hostArguments.end(), {"--block", std::to_string(*c.block)});
    const std::vector<std::string> settings = HostSettingArguments(heard);
    hostArguments.insert(hostArguments.end(), settings.begin(), settings.end());
    std::vector<std::string> lv2Arguments{"-i", folder / "in.wav", "-o", folder / "lv2.wav"};
    const std::vector<std::string> ports = Lv2ApplyArguments(controls);
    lv2Arguments.insert(lv2Arguments.end(), ports.begin(), ports.end());
    lv2Arguments.push_back(VariantFor(c.channels).uri);

    const HostRun host = RunHost(hostArguments);
    const HostRun lv2 = RunLv2Tool(TREMOLO_LV2APPLY, lv2Arguments);

    ASSERT_EQ(host.exitCode, 0) << host.err;
    ASSERT_EQ(lv2.exitCode, 0) << lv2.err;
    const SoundOnDisk fromHost = ReadSound(folder / "host.wav");
    const SoundOnDisk fromLv2 = ReadSound(folder / "lv2.wav");
    EXPECT_EQ(fromLv2.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(fromLv2.sound.channels, c.channels);
    EXPECT_EQ(fromLv2.sound.sampleRate, c.sampleRate);
    EXPECT_TRUE(SameSamples(fromLv2.sound.samples, fromHost.sound.samples));
}

// Values whose hundredths a double keeps exactly (the plug-in's store
// truncates: a 0.29 double would become 0.28).
constexpr StoredPreset kEverySetting{33, 70, 25, 370, 4750, 0, 1, 0, 0};
constexpr StoredPreset kNoDryShare{50, 100, 100, 10, 10000, 1, 1, 1, 0};
// With the channels linked, the right follows the left whatever its own
// controls say.
constexpr StoredPreset kLockedSidesApart{50, 80, 35, 900, 250, 0, 0, 0, 1};

INSTANTIATE_TEST_SUITE_P(
    Cases, Lv2ApplyAgainstHost,
    testing::Values(ComparisonCase{{"MonoDefaults"}, 1, 44100, std::nullopt, std::nullopt},
                    ComparisonCase{{"StereoDefaults"}, 2, 44100, std::nullopt, std::nullopt},
                    ComparisonCase{{"MonoEverySetting"}, 1, 48000, kEverySetting, std::nullopt},
                    ComparisonCase{{"StereoEverySetting"}, 2, 48000, kEverySetting, std::nullopt},
                    ComparisonCase{{"MonoNoDryShare"}, 1, 22050, kNoDryShare, std::nullopt},
                    ComparisonCase{{"StereoNoDryShare"}, 2, 96000, kNoDryShare, std::nullopt},
                    ComparisonCase{{"StereoLinkedSidesApart"}, 2, 44100, kLockedSidesApart, std::nullopt},
                    ComparisonCase{{"StereoHostBlock1"}, 2, 44100, kEverySetting, 1},
                    ComparisonCase{{"MonoHostBlock3072"}, 1, 44100, kEverySetting, 3072},
                    ComparisonCase{{"StereoHostBlock8192"}, 2, 44100, kEverySetting, 8192}),
    CaseName());

}  // namespace
