// The bundled presets' file as the LV2 and DAW generators read it: the same
// way the plug-in and the reference host read it, case and comments alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string_view>

#include "lv2/preset_file.h"

namespace {

std::size_t RowOf(std::u16string_view key) {
    const auto found = std::find_if(kParameterTable.begin(), kParameterTable.end(),
                                    [key](const ParameterDescriptor& p) { return std::u16string_view(p.key) == key; });
    return static_cast<std::size_t>(found - kParameterTable.begin());
}

TEST(PresetFile, ReadsKeysAndNumbersAsThePlugInDoes) {
    struct Case {
        const char* text;
        uint32_t dryOut;
        double phaseDegrees;
    };
    const Case cases[] = {
        {"[P]\ndryout=61\n", 61, 0.0},
        {"[P]\nDryOut=61 ; comment\n", 61, 0.0},
        {"[P]\r\n  DRYOUT = 61\r\nphase=90 ; a quarter\r\n", 61, 90.0},
        {"[P]\nDryOut=61\nUnknown=3\n", 61, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        const std::vector<NamedPreset> presets = ReadPresets(in);
        ASSERT_EQ(1u, presets.size());
        EXPECT_EQ("P", presets[0].name);
        EXPECT_EQ(c.dryOut, presets[0].values[RowOf(u"DryOut")]);
        EXPECT_EQ(DefaultStoredValues()[RowOf(u"VolL")], presets[0].values[RowOf(u"VolL")]);
        EXPECT_EQ(c.phaseDegrees, presets[0].options.phaseDegrees);
    }
}

}  // namespace
