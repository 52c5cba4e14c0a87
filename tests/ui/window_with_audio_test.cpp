// The window and the audio path on one record at the same time, as in a
// host: the user's actions on the window's thread, blocks processed on
// another. Under the thread sanitizer this shows that the window's writes
// and the kernel's reads of the record are free of data races.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "tests/support/test_host.h"
#include "tests/ui/host_windows.h"
#include "ui/settings_dialog_layout.h"

namespace {

using namespace tremolo::ui;
using host_windows::Item;
using host_windows::Send;

struct AudioThread {
    std::atomic<bool> stop{false};
    std::atomic<bool> outOfBounds{false};
    std::atomic<uint64_t> blocks{0};

    // With a unit input and shares of at most one, no output leaves [-2, 2].
    void Run(EffectSettings* record) {
        HostBuffer block(2, 512);
        while (!stop.load()) {
            Plugin().ProcessStream(&block.get(), record);
            for (size_t c = 0; c < 2; ++c)
                for (float sample : block.channel(c))
                    if (!std::isfinite(sample) || std::fabs(sample) > 2.0f) outOfBounds = true;
            ++blocks;
        }
    }
};

TEST(WindowWithAudio, UserActionsWhileBlocksAreProcessed) {
    Record record = NewDefaultRecord();
    ScriptedSource source;
    source.AttachTo(record.get());
    ASSERT_EQ(Plugin().OpenStream(record.get(), WaveFormat(2, 48000).data()), 0);
    HostFrame frame;
    HWND window = Plugin().CreateSettingsWindow(frame.handle(), record.get());
    ASSERT_NE(window, nullptr);

    AudioThread audio;
    std::thread processing([&] { audio.Run(record.get()); });
    while (audio.blocks.load() == 0) std::this_thread::yield();
    const int sliders[] = {kDryOutSlider, kVolLSlider, kVolRSlider, kLFrecSlider, kRFrecSlider};
    const int boxes[] = {kMuteBox, kInvertLBox, kInvertRBox, kLockChBox};
    size_t commands = 0;
    for (int action = 0; action < 400; ++action) {
        host_windows::MoveSlider(window, sliders[action % 5], (action * 37) % 201, {TREMOLO_TB_ENDTRACK});
        if (action % 7 == 0) host_windows::Click(window, boxes[action % 4]);
        commands += frame.TakeCommands().size();
    }
    audio.stop = true;
    processing.join();

    EXPECT_FALSE(audio.outOfBounds.load());
    EXPECT_EQ(commands, 400u + 58u);  // one per completed slider action and per click
    host_windows::Destroy(window);
    Plugin().CloseStream(record.get());
}

}  // namespace
