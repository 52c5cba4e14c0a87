/*
 * Checks the tremolo kernel directly, without streams or callbacks, by running the same tests on
 * ApplyTremolo and ApplyTremoloReference. A test fills in an EffectSettings, wraps plain vectors
 * in a Block and hands both to the kernel, which rewrites the samples in place and raises
 * BlockIndex in the settings. A sample's position is that index times the block's length plus its
 * offset, so a test of successive blocks must keep one settings object throughout. Small cases use
 * values worked out by hand, the others ReferenceTremolo.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dsp/channel_array.h"
#include "dsp/tremolo_kernel.h"
#include "tests/support/reference_tremolo.h"

namespace {

// A block over caller-owned channels, in the plug-in's own array layout.
class Block {
public:
    explicit Block(std::vector<std::vector<float>>& channels) {
        // Taken by reference, so the kernel writes into the caller's vectors; these must not be
        // resized or destroyed while the block is in use.
        for (auto& c : channels) AppendChannel(buffer_.get().Channels, c.data());
    }
    StreamBuffer& get() { return buffer_.get(); }

private:
    OwnedStreamBuffer buffer_;
};

// The worked example's settings: 1 Hz at 4 samples per second, full gain,
// dry share off.
EffectSettings QuarterCycleSettings() {
    // A sample is a quarter cycle, so the gain runs 1, 0.5, 0, 0.5. DisMain = 1 keeps DryOut out
    // of the sum, and the zeroed BlockIndex starts at position 0.
    EffectSettings s{};
    s.LFrec = s.RFrec = 1.0;
    s.VolL = s.VolR = 1.0;
    s.DisMain = 1;
    s.DryOut = 0.5;
    s.SampleRate = 4;
    return s;
}

using Kernel = void (*)(StreamBuffer&, uint32_t, EffectSettings&);

// Every test runs on the vector kernel and on the reference loop that it is
// held to, both against the formula written out plainly.
class TremoloKernel : public testing::TestWithParam<Kernel> {
protected:
    void Apply(StreamBuffer& block, uint32_t frames, EffectSettings& s) { GetParam()(block, frames, s); }

    // Runs the samples as a single channel, to which the left-hand settings apply, and returns the
    // result. The settings come by reference so that BlockIndex carries over to the next call.
    std::vector<float> Process(EffectSettings& s, std::vector<float> samples) {
        std::vector<std::vector<float>> channels{std::move(samples)};
        Block block(channels);
        Apply(block.get(), static_cast<uint32_t>(channels[0].size()), s);
        return channels[0];
    }
};

TEST_P(TremoloKernel, WorkedExamples) {
    const struct {
        const char* name;
        int32_t disMain, invertL;
        std::vector<float> expected;
    } cases[] = {
        {"modulated only", 1, 0, {1.0f, 0.5f, 0.0f, 0.5f}},
        {"with dry share", 0, 0, {1.5f, 1.0f, 0.5f, 1.0f}},
        {"negated", 1, 1, {-1.0f, -0.5f, -0.0f, -0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EffectSettings s = QuarterCycleSettings();
        s.DisMain = c.disMain;
        s.InvertL = c.invertL;
        // The second block starts at position 1 * 4, one whole cycle on, and so gives the same
        // values.
        for (uint32_t block = 0; block < 2; ++block) {
            const std::vector<float> out = Process(s, {1, 1, 1, 1});
            for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(out[j], c.expected[j], 1e-7) << j;
            EXPECT_EQ(s.BlockIndex, block + 1);
        }
    }
}

TEST_P(TremoloKernel, PositionIsBlockIndexTimesThisBlocksLength) {
    EffectSettings s = QuarterCycleSettings();
    Process(s, {1, 1, 1, 1});
    const std::vector<float> out = Process(s, {1, 1});  // positions 2 and 3, not 4 and 5
    // This sample decides the test: position 4 would give 1, whereas positions 3 and 5 both give
    // 0.5.
    EXPECT_NEAR(out[0], 0.0f, 1e-7);
    EXPECT_NEAR(out[1], 0.5f, 1e-7);
}

TEST_P(TremoloKernel, PositionWrapsAt32Bits) {
    EffectSettings s = QuarterCycleSettings();
    s.SampleRate = 48000;
    s.LFrec = 3.7;
    s.BlockIndex = 0x80000001u;
    const std::vector<float> out = Process(s, {1, 1, 1});
    // The product is 0x180000003, of which 32 bits keep 0x80000003. Wider arithmetic would put the
    // samples at another phase.
    const uint32_t base = 0x80000001u * 3u;
    const ChannelSettings ref{3.7, 1.0, 0.5, true, false};
    for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(out[j], ReferenceTremolo(1.0f, base + j, 48000, ref)) << j;
}

TEST_P(TremoloKernel, StereoUsesTheRightHandParametersForChannelOne) {
    EffectSettings s{};
    s.SampleRate = 1000;
    s.DryOut = 0.25;
    s.LFrec = 3.0, s.VolL = 0.9, s.InvertL = 0;
    s.RFrec = 7.0, s.VolR = 0.4, s.InvertR = 1;
    s.LockCh = 1;  // a window-only flag: no effect on the audio
    std::vector<std::vector<float>> channels(2, std::vector<float>(64));
    // Both channels get the same input, so differences between the outputs come from the settings
    // alone.
    for (std::size_t j = 0; j < 64; ++j) channels[0][j] = channels[1][j] = float(j) / 64.0f - 0.5f;
    // Copied first, because the kernel overwrites its input.
    const auto raw = channels;
    Block block(channels);
    Apply(block.get(), 64, s);
    const ChannelSettings left{3.0, 0.9, 0.25, false, false}, right{7.0, 0.4, 0.25, false, true};
    for (uint32_t j = 0; j < 64; ++j) {
        EXPECT_EQ(channels[0][j], ReferenceTremolo(raw[0][j], j, 1000, left)) << j;
        EXPECT_EQ(channels[1][j], ReferenceTremolo(raw[1][j], j, 1000, right)) << j;
    }
}

TEST_P(TremoloKernel, MoreThanTwoChannelsAreLeftAlone) {
    EffectSettings s = QuarterCycleSettings();
    s.BlockIndex = 5;
    std::vector<std::vector<float>> channels(3, std::vector<float>{0.3f, 0.3f});
    Block block(channels);
    Apply(block.get(), 2, s);
    for (const auto& c : channels) EXPECT_EQ(c, (std::vector<float>{0.3f, 0.3f}));
    EXPECT_EQ(s.BlockIndex, 5u);
}

TEST_P(TremoloKernel, ABlockWithoutChannelsStillAdvances) {
    EffectSettings s = QuarterCycleSettings();
    std::vector<std::vector<float>> none;
    Block block(none);
    Apply(block.get(), 16, s);
    EXPECT_EQ(s.BlockIndex, 1u);
}

TEST_P(TremoloKernel, WithoutASampleRateTheGainStaysFull) {
    EffectSettings s = QuarterCycleSettings();
    s.SampleRate = 0;
    s.DisMain = 0;
    s.VolL = 0.8;
    const std::vector<float> out = Process(s, {1, -1, 0.5f});
    // With no rate there is no oscillation, and a sample is scaled by 0.8 + 0.5. The comparison is
    // exact, so the sums are made in double and rounded to float once.
    EXPECT_EQ(out, (std::vector<float>{float(0.8 + 0.5), float(-0.8 - 0.5), float(0.4 + 0.25)}));
}

TEST_P(TremoloKernel, MatchesTheFormulaAcrossRatesAndFrequencies) {
    const uint32_t rates[] = {1000, 8000, 44100, 48000, 96000, 768000};
    const double frequencies[] = {0.1, 0.9885, 9.0, 33.3, 100.0};
    for (uint32_t rate : rates)
        for (double f : frequencies) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << f << " Hz");
            EffectSettings s{};
            s.SampleRate = rate;
            s.LFrec = f;
            s.VolL = 0.8;
            s.DryOut = 0.5;
            s.BlockIndex = 12345;
            // 997 is odd, so a loop taking 2, 4 or 8 samples at a time has some left over at the
            // end; those must match the formula too.
            std::vector<float> raw(997);
            for (std::size_t j = 0; j < raw.size(); ++j) raw[j] = float(std::sin(0.37 * double(j)));
            const std::vector<float> out = Process(s, raw);
            const ChannelSettings ref{f, 0.8, 0.5, false, false};
            for (uint32_t j = 0; j < raw.size(); ++j)
                ASSERT_EQ(out[j], ReferenceTremolo(raw[j], 12345u * 997u + j, rate, ref)) << j;
        }
}

INSTANTIATE_TEST_SUITE_P(Kernels, TremoloKernel, testing::Values(&ApplyTremolo, &ApplyTremoloReference),
                         [](const testing::TestParamInfo<Kernel>& info) {
                             // GoogleTest needs distinct names within a suite, so a third kernel
                             // would need a case of its own here instead of falling under
                             // Reference.
                             return info.param == &ApplyTremolo ? "Vector" : "Reference";
                         });

}  // namespace
