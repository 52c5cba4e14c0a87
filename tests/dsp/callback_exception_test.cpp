// A host's callback that throws, against the rule that nothing crosses the
// boundary: the call ends with the frames processed before the throw, and
// the stream goes on working.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/dsp/open_record.h"

namespace {

TEST(ProcessStream, ACallbackThatThrowsEndsTheCallWithTheFramesBefore) {
    const struct {
        const char* name;
        int32_t frames;
        std::size_t throwingRequest;  // counted from 1
        uint32_t produced;
    } cases[] = {
        {"single request", 300, 1, 0},
        {"first chunk", 10000, 1, 0},
        {"third chunk", 10000, 3, 8192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRecord open;
        open.source.afterAnswer = [&] {
            if (open.source.requests.size() == c.throwingRequest) throw std::runtime_error("the host's source failed");
        };
        HostBuffer block(2, static_cast<std::size_t>(c.frames));
        block.get().FramesProduced = 99;
        EXPECT_EQ(open.Process(block), c.produced);
        EXPECT_EQ(block.get().FramesProduced, c.produced);
        EXPECT_EQ(open.source.requests.size(), c.throwingRequest);

        open.source.afterAnswer = nullptr;
        HostBuffer next(2, 100);
        EXPECT_EQ(open.Process(next), 100u);
        EXPECT_EQ(next.get().FramesProduced, 100u);
    }
}

}  // namespace
