/*
 * Drives the plug-in's stream calls the way a host does and checks return codes, record state and
 * samples. A scripted source, registered as the callback, notes what it is asked for and answers
 * with a chosen number of frames, while HostBuffer plays the host's memory. ProcessStream asks for
 * at most 4096 frames at a time; on a stereo buffer an answer with frames in it is one block and
 * raises BlockIndex, from which the oscillator's position follows. A successful open and a close
 * both put BlockIndex back to 0. Expected samples come from ReferenceTremolo and are compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/reference_tremolo.h"
#include "tests/dsp/open_record.h"
#include "tests/support/test_host.h"

namespace {

TEST(OpenStream, PreparesTheStreamState) {
    // A format with no channels opens too and leaves an empty channel array; three are refused, as
    // the next test shows.
    for (uint16_t channels : {0, 1, 2}) {
        SCOPED_TRACE(channels);
        Record record = NewDefaultRecord();
        // A leftover count, so that the 0 expected below can only come from the open.
        record->BlockIndex = 9;
        ASSERT_EQ(Plugin().OpenStream(record.get(), WaveFormat(channels, 22050).data()), 0);
        EXPECT_EQ(record->SampleRate, 22050u);
        EXPECT_EQ(record->BlockIndex, 0u);
        const StreamBuffer* state = record->Stream;
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->Flag, 0);
        EXPECT_EQ(state->FrameCount, 4096);
        EXPECT_EQ(state->FramesProduced, 0u);
        ASSERT_EQ(ChannelsIn(state->Channels), channels);
        // The proxy starts with a pointer back to the array it belongs to, so copying the array's
        // bytes to another address would break this link.
        EXPECT_EQ(*static_cast<void* const*>(state->Channels.Proxy), &state->Channels);
        for (std::size_t c = 0; c < channels; ++c) {
            float* scratch = state->Channels.First[c];
            ASSERT_NE(scratch, nullptr);
            scratch[0] = scratch[4095] = 1.0f;  // 4096 floats each; the sanitizers check the reach
        }
    }
}

TEST(OpenStream, MoreThanTwoChannelsLeaveAnOpenStreamAsItWas) {
    OpenRecord open(2, 48000);
    HostBuffer block(2, 100);
    // One processed block takes BlockIndex to 1, which tells a refused open from one that reset
    // the record.
    open.Process(block);
    StreamBuffer* const state = open.record->Stream;
    EXPECT_EQ(Plugin().OpenStream(open.record.get(), WaveFormat(3, 8000).data()), 3);
    EXPECT_EQ(open.record->Stream, state);
    EXPECT_EQ(open.record->SampleRate, 48000u);
    EXPECT_EQ(open.record->BlockIndex, 1u);
}

TEST(OpenStream, ReopeningReplacesTheStream) {
    OpenRecord open(1, 8000);
    HostBuffer block(1, 10);
    open.Process(block);
    // No CloseStream in between. The new state may land at the old one's address, so its contents
    // are checked rather than the pointer.
    ASSERT_EQ(Plugin().OpenStream(open.record.get(), WaveFormat(2, 96000).data()), 0);
    EXPECT_EQ(ChannelsIn(open.record->Stream->Channels), 2u);
    EXPECT_EQ(open.record->SampleRate, 96000u);
    EXPECT_EQ(open.record->BlockIndex, 0u);
}

TEST(OpenStream, MissingArgumentsAreNotAnOpenStream) {
    Record record = NewDefaultRecord();
    EXPECT_EQ(Plugin().OpenStream(record.get(), nullptr), 3);
    EXPECT_EQ(Plugin().OpenStream(nullptr, WaveFormat(2, 44100).data()), 3);
    EXPECT_EQ(record->Stream, nullptr);
}

TEST(ProcessStream, SplitsLongRequests) {
    const uint32_t kFill = ScriptedSource::kFill;
    // The replies are the counts the source answers with, in order; past the end of the list it
    // fills the request. An answer shorter than its request ends the call: with 10000 frames and a
    // second answer of 1000, the total is 4096 + 1000 = 5096 and the last 1808 are not asked for.
    const struct {
        const char* name;
        int32_t frames;
        std::vector<uint32_t> replies;
        std::vector<int32_t> requests;
        uint32_t delivered;
    } cases[] = {
        {"one request", 4096, {}, {4096}, 4096},
        {"one frame over", 4097, {}, {4096, 1}, 4097},
        {"two and a remainder", 10000, {}, {4096, 4096, 1808}, 10000},
        {"short second chunk", 10000, {kFill, 1000}, {4096, 4096}, 5096},
        {"empty first chunk", 10000, {0}, {4096}, 0},
        {"short remainder", 8200, {kFill, kFill, 3}, {4096, 4096, 8}, 8195},
        {"exact multiple", 8192, {}, {4096, 4096}, 8192},
        {"short single request", 500, {20}, {500}, 20},
        {"nothing at once", 300, {0}, {300}, 0},
        {"zero frames", 0, {}, {0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRecord open;
        open.source.replies = c.replies;
        HostBuffer block(2, static_cast<std::size_t>(c.frames));
        EXPECT_EQ(open.Process(block), c.delivered);
        EXPECT_EQ(block.get().FramesProduced, c.delivered);
        ASSERT_EQ(open.source.requests.size(), c.requests.size());
        uint32_t blocks = 0, offset = 0;
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            SCOPED_TRACE(i);
            const Request& r = open.source.requests[i];
            EXPECT_EQ(r.frameCount, c.requests[i]);
            // Up to 4096 frames the source sees the host's buffer itself. From 4097 on it sees
            // another StreamBuffer, whose channel pointers move 4096 floats further with each
            // request.
            const bool whole = c.frames <= 4096;
            EXPECT_EQ(r.buffer == &block.get(), whole);  // the host's own buffer, or a window on it
            ASSERT_EQ(r.channels.size(), 2u);
            EXPECT_EQ(r.channels[0], block.channel(0).data() + offset);
            EXPECT_EQ(r.channels[1], block.channel(1).data() + offset);
            if (!whole) {
                // The window is reused between requests, so its count still holds the previous
                // chunk's frames. That is 4096 here, because a further request follows only a full
                // chunk.
                EXPECT_EQ(r.previousFramesProduced, i == 0 ? 0u : 4096u);
            }
            offset += 4096;
            const uint32_t reply = i < c.replies.size() ? c.replies[i] : kFill;
            // An empty answer is no block and leaves BlockIndex alone, while a short one counts
            // like a full one.
            blocks += (reply == kFill ? uint32_t(c.requests[i]) : reply) != 0;
        }
        EXPECT_EQ(open.record->BlockIndex, blocks);
        // The stream keeps the size of the last request, not of its answer: 8 for the short
        // remainder, though 3 frames came.
        EXPECT_EQ(open.record->Stream->FrameCount, c.requests.back());
    }
}

TEST(ProcessStream, ProcessesEachRequestAsItsOwnBlock) {
    OpenRecord open(2, 44100);
    // The ramp repeats after 89 frames, which does not divide 4096, and channel 1 has twice the
    // level of channel 0, so shifted chunks or swapped channels show up.
    open.source.sample = [](std::size_t c, uint64_t frame) { return float(c + 1) * float(frame % 89) / 89.0f; };
    const int32_t calls[] = {10000, 4096, 777, 1, 5000};
    const ChannelSettings left{9.0, 0.8, 0.5, false, false}, right = left;
    uint64_t frame = 0;
    uint32_t blockIndex = 0;
    for (int32_t frames : calls) {
        SCOPED_TRACE(frames);
        HostBuffer block(2, static_cast<std::size_t>(frames));
        ASSERT_EQ(open.Process(block), uint32_t(frames));
        for (int32_t start = 0; start < frames; start += 4096, ++blockIndex) {
            const uint32_t length = uint32_t(std::min(frames - start, 4096));
            for (uint32_t j = 0; j < length; ++j) {
                // The index is multiplied by this block's own length, so the position jumps when
                // the length changes. The 10000 frames start their blocks at 0, 4096 and 2 * 1808
                // = 3616, and the call of 777 frames, block 4, starts at 3108.
                const uint32_t position = blockIndex * length + j;
                for (std::size_t c = 0; c < 2; ++c) {
                    const float raw = open.source.sample(c, frame + start + j);
                    ASSERT_EQ(block.channel(c)[start + j], ReferenceTremolo(raw, position, 44100, c ? right : left))
                        << "channel " << c << " frame " << start + j;
                }
            }
        }
        // The source's frame count runs on across calls, unlike the oscillator's position.
        frame += uint64_t(frames);
    }
}

TEST(ProcessStream, WithoutCallbackOrStreamNothingIsRequested) {
    Record noCallback = NewDefaultRecord();
    ASSERT_EQ(Plugin().OpenStream(noCallback.get(), WaveFormat(2, 44100).data()), 0);
    Record noStream = NewDefaultRecord();
    ScriptedSource source;
    source.AttachTo(noStream.get());
    for (EffectSettings* record : {noCallback.get(), noStream.get()}) {
        HostBuffer block(2, 64, 0.25f);
        // A stale count that the call must clear even though it delivers nothing; the samples stay
        // as the host left them.
        block.get().FramesProduced = 99;
        EXPECT_EQ(Plugin().ProcessStream(&block.get(), record), 0u);
        EXPECT_EQ(block.get().FramesProduced, 0u);
        EXPECT_EQ(block.channel(0)[0], 0.25f);
    }
    EXPECT_TRUE(source.requests.empty());
    EXPECT_EQ(Plugin().ProcessStream(nullptr, noStream.get()), 0u);
}

// A callback may replace or remove itself, or close the stream: the next
// request of the same call goes to whatever is registered then, and with
// nothing, or with the stream closed, the call ends there. The frames of the
// closing request are processed and counted.
TEST(ProcessStream, ACallbackReRegisteringItselfRulesTheNextRequest) {
    enum class Act { Unregister, Replace, Close };
    struct Case {
        const char* name;
        Act act;
        int32_t frames;
        // Counts the frames of both sources: in the replaced case 4096 from the first, then 4096
        // and 1808 from the next.
        uint32_t produced;
        std::size_t firstRequests, nextRequests;
    };
    const Case cases[] = {
        {"unregistered", Act::Unregister, 10000, 4096, 1, 0},
        {"replaced", Act::Replace, 10000, 10000, 1, 2},
        {"closed in a long call", Act::Close, 10000, 4096, 1, 0},
        {"closed in a single request", Act::Close, 300, 300, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRecord open;
        ScriptedSource next;
        EffectSettings* const record = open.record.get();
        // Runs inside ProcessStream, so the close takes the stream away while the call that uses
        // it is still under way.
        open.source.afterAnswer = [&] {
            switch (c.act) {
                case Act::Unregister: Plugin().SetStreamCallBack(nullptr, nullptr, record); break;
                case Act::Replace: next.AttachTo(record); break;
                case Act::Close: EXPECT_EQ(Plugin().CloseStream(record), 1); break;
            }
        };
        open.source.sample = [](std::size_t, uint64_t) { return 0.5f; };
        HostBuffer block(2, static_cast<std::size_t>(c.frames));
        EXPECT_EQ(open.Process(block), c.produced);
        EXPECT_EQ(block.get().FramesProduced, c.produced);
        EXPECT_EQ(open.source.requests.size(), c.firstRequests);
        EXPECT_EQ(next.requests.size(), c.nextRequests);
        EXPECT_EQ(open.record->Stream == nullptr, c.act == Act::Close);
        const ChannelSettings defaults{9.0, 0.8, 0.5, false, false};
        // Frame 0 belongs to the request in which the callback acted. At full gain it becomes 0.5
        // * 0.8 + 0.5 * 0.5 = 0.65, so a raw 0.5 would mean the block was skipped.
        for (std::size_t ch = 0; ch < 2; ++ch) EXPECT_EQ(block.channel(ch)[0], ReferenceTremolo(0.5f, 0, 44100, defaults));
    }
}

TEST(ProcessStream, NegativeFrameCountRequestsNothing) {
    OpenRecord open;
    HostBuffer block(2, 0);
    block.get().FrameCount = -5;
    EXPECT_EQ(open.Process(block), 0u);
    EXPECT_EQ(block.get().FramesProduced, 0u);
    EXPECT_TRUE(open.source.requests.empty());
}

TEST(ProcessStream, ACallbackClaimingTooMuchIsHeldToTheRequest) {
    for (int32_t frames : {100, 5000}) {
        SCOPED_TRACE(frames);
        OpenRecord open;
        // Two answers, because 5000 frames are split into 4096 and 904 and the limit has to hold
        // for both.
        open.source.replies = {1000000, 1000000};
        // The 16 spare frames lie behind the count given to the plug-in and hold a marker value,
        // which an overrun would change.
        HostBuffer block(2, static_cast<std::size_t>(frames) + 16, 7.0f);
        block.get().FrameCount = frames;
        EXPECT_EQ(open.Process(block), uint32_t(frames));
        // Past the request the host's memory is untouched by the kernel.
        for (std::size_t j = std::size_t(frames); j < block.channel(0).size(); ++j) EXPECT_EQ(block.channel(0)[j], 7.0f);
    }
}

TEST(ProcessStream, ThreeChannelBuffersPassThroughUnprocessed) {
    OpenRecord open;
    open.source.sample = [](std::size_t, uint64_t) { return 0.75f; };
    // The stream was opened for two channels; the buffer's own channel count decides here. 5000
    // frames also take the split path, where the third channel must be passed on as well.
    HostBuffer block(3, 5000);
    EXPECT_EQ(open.Process(block), 5000u);
    for (std::size_t c = 0; c < 3; ++c)
        for (float s : block.channel(c)) ASSERT_EQ(s, 0.75f);
    EXPECT_EQ(open.record->BlockIndex, 0u);
}

TEST(CloseStream, EndsTheStreamAndRestartsTheOscillator) {
    OpenRecord open;
    HostBuffer block(2, 100);
    open.Process(block);
    EXPECT_EQ(Plugin().CloseStream(open.record.get()), 1);
    EXPECT_EQ(open.record->Stream, nullptr);
    EXPECT_EQ(open.record->BlockIndex, 0u);
    // Set by hand, since the first close has already cleared it.
    open.record->BlockIndex = 4;
    EXPECT_EQ(Plugin().CloseStream(open.record.get()), 1);  // no stream: still resets
    EXPECT_EQ(open.record->BlockIndex, 0u);
    EXPECT_EQ(Plugin().CloseStream(nullptr), 0);
}

TEST(SetStreamCallBack, ReplacesTheRegistrationOnly) {
    Record record = NewDefaultRecord();
    ScriptedSource first, second;
    first.AttachTo(record.get());
    ASSERT_EQ(Plugin().OpenStream(record.get(), WaveFormat(1, 8000).data()), 0);
    StreamBuffer* const state = record->Stream;
    // Registered after the open, which shows that ProcessStream uses the callback in force at the
    // request and not the one present when the stream was opened.
    second.AttachTo(record.get());
    EXPECT_EQ(record->CallBackContext, &second);
    EXPECT_EQ(record->Stream, state);
    HostBuffer block(1, 8);
    EXPECT_EQ(Plugin().ProcessStream(&block.get(), record.get()), 8u);
    EXPECT_TRUE(first.requests.empty());
    EXPECT_EQ(second.requests.size(), 1u);
    EXPECT_EQ(Plugin().SetStreamCallBack(nullptr, nullptr, nullptr), 0);
}

}  // namespace
