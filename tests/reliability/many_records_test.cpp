// A thousand records with open streams at once, processed in turn, then
// closed and freed: each keeps its own oscillator, and nothing of them is
// left on the heap afterwards (the leak checker sees the rest).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "plugin/relaxed_field.h"
#include "tests/reliability/memory_in_use.h"
#include "tests/support/test_host.h"

namespace {

constexpr std::size_t kRecords = 1000;
constexpr int kRounds = 4;
constexpr int32_t kMaxFrames = 10000;
constexpr uint32_t kMaxRequest = 4096;

// Fills every request with the record's own level.
uint32_t FillWithLevel(void* context, StreamBuffer* request) {
    const float level = *static_cast<const float*>(context);
    for (float** channel = request->Channels.First; channel != request->Channels.Last; ++channel)
        std::fill(*channel, *channel + request->FrameCount, level);
    return uint32_t(request->FrameCount);
}

uint32_t RequestsFor(int32_t frames) { return frames == 0 ? 1 : (uint32_t(frames) + kMaxRequest - 1) / kMaxRequest; }

struct OpenRecord {
    EffectSettings* record;
    uint16_t channels;
    float level;
};

TEST(ManyRecords, ThousandOpenStreamsProcessInTurnAndLeaveNothingBehind) {
    std::vector<OpenRecord> records(kRecords);
    std::vector<uint32_t> blocks(kRecords, 0);
    Plugin();  // loaded before the count starts
    const std::size_t heapBefore = HeapInUse();
    for (std::size_t i = 0; i < kRecords; ++i) {
        OpenRecord& r = records[i];
        r = {nullptr, uint16_t(1 + i % 2), float(i + 1) / kRecords};
        ASSERT_EQ(Plugin().Initialize(nullptr, nullptr, nullptr, &r.record), 1);
        Plugin().SetStreamCallBack(&FillWithLevel, &r.level, r.record);
        const auto format = WaveFormat(r.channels, 8000 + 1000 * uint32_t(i % 40));
        ASSERT_EQ(Plugin().OpenStream(r.record, format.data()), TREMOLO_STREAM_OPEN);
    }
    std::mt19937 sizes(7);
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t i = 0; i < kRecords; ++i) {
            const int32_t frames = int32_t(sizes() % (kMaxFrames + 1));
            HostBuffer buffer(records[i].channels, std::size_t(frames) + 1, 0.0f);
            buffer.get().FrameCount = frames;
            // No SCOPED_TRACE: its stack keeps heap of its own.
            ASSERT_EQ(Plugin().ProcessStream(&buffer.get(), records[i].record), uint32_t(frames)) << "record " << i;
            blocks[i] += frames == 0 ? 0 : RequestsFor(frames);
            ASSERT_EQ(LoadRelaxed(records[i].record->BlockIndex), blocks[i]) << "record " << i;
            for (std::size_t c = 0; c < records[i].channels; ++c) {
                const std::vector<float>& out = buffer.channel(c);
                for (int32_t j = 0; j < frames; ++j)
                    ASSERT_TRUE(std::isfinite(out[j]) && std::fabs(out[j]) <= 1.3f * records[i].level * (1 + 1e-6f))
                        << "record " << i;
                ASSERT_EQ(out[std::size_t(frames)], 0.0f) << "record " << i << " written past the request";
            }
        }
    }
    for (OpenRecord& r : records) {
        EXPECT_EQ(Plugin().CloseStream(r.record), 1);
        Plugin().Free(r.record);
    }
    if (HeapIsMeasured()) {
        EXPECT_EQ(HeapInUse(), heapBefore);
    }
}

}  // namespace
