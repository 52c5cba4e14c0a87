// The programs compiled into the DAW plug-ins are the bundled presets' file,
// read as the LV2 bundle's generator reads it, in its order.
#include <gtest/gtest.h>

#include <fstream>

#include "dpf/bundled_programs.h"
#include "lv2/preset_file.h"

namespace {

TEST(BundledPrograms, AreThePresetsFile) {
    std::ifstream file(TREMOLO_PRESETS_INI);
    ASSERT_TRUE(file) << TREMOLO_PRESETS_INI;
    const std::vector<NamedPreset> presets = ReadPresets(file);
    ASSERT_EQ(std::size(kBundledPrograms), presets.size());
    for (std::size_t i = 0; i < presets.size(); ++i) {
        SCOPED_TRACE(presets[i].name);
        EXPECT_EQ(kBundledPrograms[i].name, presets[i].name);
        EXPECT_EQ(kBundledPrograms[i].values, presets[i].values);
        EXPECT_EQ(kBundledPrograms[i].options, presets[i].options);
        EXPECT_EQ(kBundledPrograms[i].meansTheSameInMono, MeansTheSameInMono(presets[i]));
    }
}

// Mono offers what means the same there, in the file's order.
TEST(BundledPrograms, MonoOffersThoseOfOneChannel) {
    const PluginVariant& mono = kPluginVariants[0];
    std::vector<std::string> offered, expected;
    for (uint32_t i = 0; i < ProgramCount(mono); ++i) offered.push_back(ProgramAt(mono, i).name);
    for (const BundledProgram& program : kBundledPrograms)
        if (program.meansTheSameInMono) expected.push_back(program.name);
    EXPECT_EQ(offered, expected);
    EXPECT_LT(ProgramCount(mono), ProgramCount(kPluginVariants[1]));
}

}  // namespace
