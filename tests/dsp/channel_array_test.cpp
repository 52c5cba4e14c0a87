/*
 * Checks how the channel pointer array grows as channels are appended, and how channels are
 * counted from bare first and last pointers.
 */
#include <gtest/gtest.h>

#include "dsp/channel_array.h"

namespace {

TEST(ChannelArray, GrowsLikeAVectorAndKeepsItsBookkeepingBlock) {
    OwnedStreamBuffer owned;
    ChannelPointerArray& array = owned.get().Channels;
    EXPECT_EQ(*static_cast<void**>(array.Proxy), &array);
    float samples[8];
    // Capacity grows by half, rounded down, but by at least one: 4 becomes 6, and the seventh
    // append takes 6 to 9.
    const std::size_t capacities[] = {1, 2, 3, 4, 6, 6, 9, 9};
    for (std::size_t i = 0; i < 8; ++i) {
        AppendChannel(array, &samples[i]);
        SCOPED_TRACE(i);
        EXPECT_EQ(ChannelCount(array), i + 1);
        EXPECT_EQ(static_cast<std::size_t>(array.End - array.First), capacities[i]);
    }
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(array.First[i], &samples[i]);
}

TEST(ChannelArray, CountOfHostArrays) {
    float* pointers[3] = {};
    const struct {
        float** first;
        float** last;
        std::size_t count;
    } cases[] = {
        {pointers, pointers + 3, 3}, {pointers, pointers, 0}, {nullptr, nullptr, 0},
        {pointers + 2, pointers, 0},  // reversed: no channels rather than a huge count
    };
    for (const auto& c : cases) {
        // The remaining fields stay null, so the count has to come from First and Last alone.
        ChannelPointerArray array{};
        array.First = c.first;
        array.Last = c.last;
        EXPECT_EQ(ChannelCount(array), c.count);
    }
}

}  // namespace
