// LoadPreset from a second thread while the audio thread opens, processes
// and closes the same record's stream: both reset the oscillator, and under
// ThreadSanitizer every field the two threads share must be accessed whole.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/test_host.h"

namespace {

constexpr int kStreamCycles = 2000;
constexpr int32_t kFrames = 64;

TEST(PresetDuringStream, LoadsAndStreamLifecyclesOverlapOnOneRecord) {
    Record record = NewDefaultRecord();
    ScriptedSource source;
    source.AttachTo(record.get());
    std::atomic<bool> streaming{true};
    std::atomic<int> refusedLoads{0};
    std::thread loader([&] {
        while (streaming.load()) {
            if (Plugin().LoadPreset(nullptr, nullptr, nullptr, record.get()) != 1) ++refusedLoads;
        }
    });
    const auto format = WaveFormat(2, 44100);
    HostBuffer block(2, kFrames);
    int shortCalls = 0;
    for (int cycle = 0; cycle < kStreamCycles; ++cycle) {
        Plugin().OpenStream(record.get(), format.data());
        if (Plugin().ProcessStream(&block.get(), record.get()) != uint32_t(kFrames)) ++shortCalls;
        Plugin().CloseStream(record.get());
    }
    streaming.store(false);
    loader.join();
    EXPECT_EQ(shortCalls, 0);
    EXPECT_EQ(refusedLoads.load(), 0);
}

}  // namespace
