// LV2 lets a host put one buffer on several audio ports: in place, crosswise,
// one input for both sides. Each channel must still get its own input's
// tremolo, whatever the others' writes do to the shared memory.
#include <gtest/gtest.h>

#include <vector>

#include "tests/host/test_table.h"
#include "tests/lv2/module_host.h"
#include "tests/lv2/running_reference.h"

namespace {

struct AliasingCase : NamedCase {
    int channels;
    BufferLayout layout;  // in_l, in_r, out_l, out_r
};

// The input as the plug-in sees it: both sides read the left's samples when
// they share its buffer.
Sound InputSeen(Sound input, const BufferLayout& layout) {
    if (input.channels == 2 && layout[0] == layout[1])
        for (std::size_t i = 0; i < input.samples.size(); i += 2) input.samples[i + 1] = input.samples[i];
    return input;
}

constexpr StoredPreset kSidesApart{33, 70, 25, 370, 4750, 0, 1, 0, 0};

class Lv2BufferAliasing : public testing::TestWithParam<AliasingCase> {};

TEST_P(Lv2BufferAliasing, EachChannelGetsItsOwnInput) {
    const AliasingCase& c = GetParam();
    const Lv2Module module;
    const Sound input = Noise(c.channels, 44100, 5000, 0.9f);
    Lv2Instance instance(module, VariantFor(c.channels), 44100);
    SetControls(instance, kSidesApart, VariantFor(c.channels));
    // 1500 is more than the plug-in's internal piece of a run.
    for (const uint32_t run : {64u, 1500u}) {
        SCOPED_TRACE(testing::Message() << "runs of " << run);
        EXPECT_TRUE(SameSamples(instance.Process(input, std::vector<uint32_t>{run}, c.layout),
                                RunningTremolo(InputSeen(input, c.layout), kSidesApart)));
    }
}

// Two outputs on one buffer cannot both be right, so no row has them.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Lv2BufferAliasing,
    testing::Values(AliasingCase{{"MonoSeparate"}, 1, {0, 1, 2, 3}}, AliasingCase{{"MonoInPlace"}, 1, {0, 1, 0, 3}},
                    AliasingCase{{"StereoSeparate"}, 2, kSeparateBuffers},
                    AliasingCase{{"StereoInPlace"}, 2, kInPlace},
                    AliasingCase{{"StereoCrosswise"}, 2, {0, 1, 1, 0}},
                    AliasingCase{{"LeftInPlace"}, 2, {0, 1, 0, 3}},
                    AliasingCase{{"RightInPlace"}, 2, {0, 1, 2, 1}},
                    AliasingCase{{"LeftOutOnRightIn"}, 2, {0, 1, 1, 3}},
                    AliasingCase{{"RightOutOnLeftIn"}, 2, {0, 1, 2, 0}},
                    AliasingCase{{"SharedInput"}, 2, {0, 0, 2, 3}},
                    AliasingCase{{"SharedInputLeftOutOnIt"}, 2, {0, 0, 0, 3}},
                    AliasingCase{{"SharedInputRightOutOnIt"}, 2, {0, 0, 2, 0}}),
    CaseName());

}  // namespace
