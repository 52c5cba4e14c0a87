// Ardour 7 headless (its Lua session tool, ardour_vst3_export.lua) loading
// the stereo VST3 by name once its scanner has indexed the bundle: two
// exports of one range with constant controls are the same file, and their
// samples are the kernel's on the same input at the same positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/dpf/daw_reference.h"
#include "tests/host/host_runner.h"
#include "tests/lv2/ardour_session.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBundle = fs::path(TREMOLO_VST3_STEREO).parent_path().parent_path().parent_path();

// The export preset of ardour_float_wav.preset: 32-bit float WAV, no dither,
// no tags, so that the file holds the plug-in's samples as they are.
constexpr char kFloatWavPreset[] = "0c6f1d8e-7a4b-4f2e-b3d9-91a5e6c2f708";

// Every control of the record away from its default but the link, which
// the kernel ignores; rates in hundredths that must come through VST3's
// normalised floats as the same decimals.
StoredValues Settings() {
    StoredValues values = DefaultStoredValues();
    const std::pair<const char16_t*, uint32_t> changes[] = {{u"DryOut", 25},  {u"VolL", 90},    {u"VolR", 60},
                                                            {u"LFrec", 3333}, {u"RFrec", 1237}, {u"InvertR", 1}};
    for (const auto& [key, stored] : changes)
        for (std::size_t row = 0; row < kParameterCount; ++row)
            if (std::u16string_view(kParameterTable[row].key) == key) values[row] = stored;
    return values;
}

// "Name=value;..." by the names Ardour shows, in the plug-in's units.
std::string ControlsByName(const StoredValues& values) {
    const PluginVariant& stereo = VariantOf(2);
    std::string controls;
    for (const uint8_t row : stereo.controls) {
        const ParameterDescriptor& parameter = kParameterTable[row];
        controls += ControlName(stereo, parameter) + "=" + std::to_string(HostValueOf(parameter, values[row])) + ";";
    }
    return controls;
}

// Ardour's index of the bundle and the float WAV preset, in the run's folders.
void PrepareVst3Run(const ArdourFolders& folders) {
    const fs::path presets = folders.config / "ardour7" / "export";
    fs::create_directories(presets);
    for (const char* name : {"ardour_float_wav.preset", "ardour_float_wav.format"})
        fs::copy_file(fs::path(TREMOLO_DPF_TESTS_DIR) / name, presets / name);
    RunProgram(TREMOLO_ARDOUR_VST3_SCANNER, {"-q", kBundle.string()},
               {"LD_LIBRARY_PATH=" + fs::path(TREMOLO_ARDOUR_VST3_SCANNER).parent_path().string(),
                "XDG_CONFIG_HOME=" + folders.config.string(), "XDG_CACHE_HOME=" + folders.cache.string(),
                "VST3_PATH=" + kBundle.parent_path().string()});
}

// libsndfile stamps a float file's PEAK chunk with the time of writing;
// everything else in the file is the export's.
std::string WithoutPeakTime(std::string bytes) {
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4,
                    4);  // little-endian, as this machine
        if (bytes.compare(at, 4, "PEAK") == 0 && size >= 8 && at + 16 <= bytes.size())
            std::memset(bytes.data() + at + 12, 0, 4);
        at += 8 + size + (size & 1);
    }
    return bytes;
}

class ArdourVst3 : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string reason = ArdourUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
        if (std::string(TREMOLO_ARDOUR_VST3_SCANNER).empty()) GTEST_SKIP() << "Ardour's VST3 scanner is not installed";
    }
};

TEST_F(ArdourVst3, ExportsOfOneRangeRepeatAndAreTheKernel) {
    const StoredValues values = Settings();
    const ArdourScript script{
        TREMOLO_ARDOUR_VST3_SCRIPT,
        {"VST3_PATH=" + kBundle.parent_path().string(), "TREMOLO_CONTROLS=" + ControlsByName(values),
         std::string("TREMOLO_PRESET=") + kFloatWavPreset},
        PrepareVst3Run};
    constexpr int64_t from = 3000, to = 27000;
    const auto first = ExportWithArdour(script, from, to);
    ASSERT_TRUE(first) << "no export in three tries";
    const auto second = ExportWithArdour(script, from, to);
    ASSERT_TRUE(second) << "no second export in three tries";
    EXPECT_TRUE(WithoutPeakTime(first->bytes) == WithoutPeakTime(second->bytes));

    // The dummy backend's DC of 0.5 through unity gains.
    Channels expected = Kernel(Channels(2, std::vector<float>(to, 0.5f)), values);
    for (auto& channel : expected) channel.erase(channel.begin(), channel.begin() + from);
    ExpectSameBits(expected, first->channels);
}

}  // namespace
