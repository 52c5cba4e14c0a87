// The VST3 plug-ins in a host of our own: the parameters' IDs and flags, the
// bundled programs sounding as the kernel, and the state restored.
#include <gtest/gtest.h>

#include <string>

#include "dpf/bundled_programs.h"
#include "dpf/parameter_layout.h"
#include "tests/dpf/daw_reference.h"
#include "tests/dpf/vst3_host.h"

namespace {

class Vst3Plugin : public testing::TestWithParam<int> {
protected:
    Vst3Instance NewInstance() const { return Vst3Instance(module, kSampleRate, GetParam(), kMaxBlock); }

    const PluginVariant& variant = VariantOf(GetParam());
    Vst3Module module{Vst3ModulePath(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(Variants, Vst3Plugin, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 1 ? "Mono" : "Stereo"; });

// The program list first, then the parameters under their fixed IDs.
TEST_P(Vst3Plugin, OffersTheTableUnderFixedIds) {
    const Vst3Instance instance = NewInstance();
    ASSERT_EQ(instance.ParameterCount(), static_cast<int32_t>(DawParameterCount(variant) + 1));
    const v3_param_info programs = instance.ParameterInfo(0);
    EXPECT_EQ(programs.param_id, 0u);
    EXPECT_NE(programs.flags & V3_PARAM_PROGRAM_CHANGE, 0);
    EXPECT_EQ(programs.step_count, static_cast<int32_t>(ProgramCount(variant) - 1));
    for (uint32_t index = 0; index < DawParameterCount(variant); ++index) {
        SCOPED_TRACE(index);
        const v3_param_info info = instance.ParameterInfo(static_cast<int32_t>(index + 1));
        EXPECT_EQ(info.param_id, index + 1);
        const DawParameter daw = DawParameterAt(variant, index);
        if (daw.kind == DawParameterKind::Record) {
            EXPECT_EQ(Ascii(info.title), ControlName(variant, kParameterTable[daw.row]));
            EXPECT_STREQ(Ascii(info.units).c_str(), ShownRangeOf(kParameterTable[daw.row].info->kind).unit);
        }
        EXPECT_EQ((info.flags & V3_PARAM_IS_BYPASS) != 0, daw.kind == DawParameterKind::Bypass);
        const bool output = daw.kind == DawParameterKind::Output;
        EXPECT_EQ((info.flags & V3_PARAM_CAN_AUTOMATE) != 0, !output);
        EXPECT_EQ((info.flags & V3_PARAM_READ_ONLY) != 0, output);
    }
    // The outputs came after the bypass, which kept its ID.
    EXPECT_NE(instance.ParameterInfo(GetParam() == 2 ? 14 : 8).flags & V3_PARAM_IS_BYPASS, 0);
    EXPECT_EQ(Ascii(instance.ParameterInfo(GetParam() == 2 ? 15 : 9).title), "Position");
}

// Each bundled program that keeps the processor's own controls at their
// defaults, chosen from the host's program list, is the kernel bit for bit.
TEST_P(Vst3Plugin, ProgramsSoundAsTheKernel) {
    const Channels input = Noise(GetParam(), 24000);
    const uint32_t count = ProgramCount(variant);
    uint32_t heard = 0;
    for (uint32_t index = 0; index < count; ++index) {
        const BundledProgram& program = ProgramAt(variant, index);
        if (!(program.options == ProcessorOptions{})) continue;
        ++heard;
        SCOPED_TRACE(program.name);
        Vst3Instance instance = NewInstance();
        instance.SelectProgram(index, count);
        ExpectSameBits(Kernel(input, program.values), instance.Process(input, 500));
    }
    EXPECT_GT(heard, 1u);
}

// The state of a program and a bypass set in the audio thread, loaded into a
// new instance: the same sound and the same state again.
TEST_P(Vst3Plugin, RestoresItsState) {
    const Channels input = Noise(GetParam(), 12000);
    Vst3Instance saved = NewInstance();
    saved.SelectProgram(ProgramCount(variant) - 1, ProgramCount(variant));
    const v3_param_id bypass = BypassIndex(variant) + 1;
    saved.Process(input, 256, {{bypass, 1.0}});
    const std::vector<uint8_t> state = saved.SaveState();
    ASSERT_FALSE(state.empty());

    Vst3Instance restored = NewInstance();
    ASSERT_TRUE(restored.LoadState(state));
    EXPECT_EQ(restored.Normalised(bypass), 1.0);
    EXPECT_EQ(restored.SaveState(), state);
    ExpectSameBits(input, restored.Process(input, 256));
}

}  // namespace
