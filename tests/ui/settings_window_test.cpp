// The settings window through the library's export, driven with the
// messages a user's actions produce: headless natively, real under Wine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "tests/support/test_host.h"
#include "tests/ui/host_windows.h"
#include "ui/settings_dialog_layout.h"

namespace {

using namespace tremolo::ui;
using host_windows::Click;
using host_windows::Item;
using host_windows::MoveSlider;
using host_windows::Send;

constexpr uintptr_t kSettingsChanged = TREMOLO_SETTINGS_CHANGED;

// Independent of the window's own arithmetic: 0.1 Hz times 1000 to the
// share of the way up from the bottom position.
double FrequencyAt(int position) { return 0.1 * std::pow(1000.0, (200 - position) / 199.0); }

// Widens character by character, which is enough because digits, the space and the percent sign
// are ASCII.
std::u16string ShareText(int percent) {
    const std::string text = std::to_string(percent) + " %";
    return {text.begin(), text.end()};
}

// Gives each test a fresh default record and a frame to be the parent. Tests act on the window
// through messages and then look in three places: the control texts, the record, and the commands
// posted to the frame.
class SettingsWindow : public ::testing::Test {
protected:
    // The window keeps using this record while it is open, so the record has to outlive the frame
    // declared below it.
    Record record = NewDefaultRecord();
    HostFrame frame;  // destroyed first, and its child windows with it

    HWND Open() {
        // A missing window is reported but does not stop the test, since a fatal assertion cannot
        // be used in a function that returns a value.
        HWND window = Plugin().CreateSettingsWindow(frame.handle(), record.get());
        EXPECT_NE(window, nullptr);
        return window;
    }

    std::u16string TextOf(HWND window, int id) { return host_windows::Text(Item(window, id)); }
    int PositionOf(HWND window, int id) { return static_cast<int>(Send(Item(window, id), TREMOLO_TBM_GETPOS)); }
    bool Enabled(HWND window, int id) { return host_windows::IsEnabled(Item(window, id)); }

    // The commands posted to the frame, all of which must be the window's
    // settings-changed command.
    size_t Notifications(HWND window) {
        size_t count = 0;
        // Taking the commands empties the queue, so each call counts only what was posted since
        // the one before.
        for (const PostedCommand& command : frame.TakeCommands()) {
            EXPECT_EQ(command.wParam, kSettingsChanged);
            EXPECT_EQ(command.lParam, reinterpret_cast<intptr_t>(window));
            ++count;
        }
        return count;
    }
};

// Opening already writes to the record: the frequencies become those of slider position 70, 0.1 *
// 1000^(130/199) = 9.1159 Hz, while the shares stay exactly 0.5 and 0.8. None of this may be
// announced to the host.
TEST_F(SettingsWindow, OpensOnTheDefaultsWithoutNotifying) {
    HWND window = Open();
    EXPECT_EQ(TextOf(window, kDryOutText), u"50 %");
    EXPECT_EQ(TextOf(window, kVolLText), u"80 %");
    EXPECT_EQ(TextOf(window, kVolRText), u"80 %");
    EXPECT_EQ(TextOf(window, kLFrecText), u"9.1 Hz");
    EXPECT_EQ(TextOf(window, kRFrecText), u"9.1 Hz");
    EXPECT_EQ(PositionOf(window, kLFrecSlider), 70);
    EXPECT_NEAR(record->LFrec, 9.1159, 5e-5);
    EXPECT_NEAR(record->RFrec, 9.1159, 5e-5);
    EXPECT_EQ(record->DryOut, 0.5);
    EXPECT_EQ(record->VolL, 0.8);
    EXPECT_EQ(Notifications(window), 0u);
    // The host shows and places it.
    EXPECT_EQ(host_windows::Style(window) & TREMOLO_WS_VISIBLE, 0u);
    EXPECT_EQ(host_windows::Style(window) & TREMOLO_WS_CHILD, TREMOLO_WS_CHILD);
}

#if defined(_WIN32)
// The library enters its own manifest, so its controls are those of the
// current common controls whatever the host's manifest says (this program
// has none): only those buttons tell the size they would like to have.
TEST_F(SettingsWindow, ControlsAreTheCurrentCommonControls) {
    constexpr uint32_t kGetIdealSize = 0x1601;  // BCM_GETIDEALSIZE
    HWND window = Open();
    // Two 32-bit integers, the layout of the SIZE structure the message fills in.
    struct {
        int32_t cx, cy;
    } size{0, 0};
    // A button that does not know the message answers 0 and leaves the size untouched.
    EXPECT_NE(Send(Item(window, kMuteBox), kGetIdealSize, 0, reinterpret_cast<intptr_t>(&size)), 0);
    EXPECT_GT(size.cx, 0);
}
#endif

TEST_F(SettingsWindow, SetsTheSliderRanges) {
    HWND window = Open();
    for (const SliderRange& range : kSliderRanges) {
        SCOPED_TRACE(range.id);
        EXPECT_EQ(Send(Item(window, range.id), TREMOLO_TBM_GETRANGEMIN), range.minimum);
        EXPECT_EQ(Send(Item(window, range.id), TREMOLO_TBM_GETRANGEMAX), range.maximum);
    }
}

// Each slider's ends are its kind's range in the parameter table, and its
// value text is in the kind's unit.
TEST_F(SettingsWindow, SlidersSpanTheTablesRangesInItsUnits) {
    HWND window = Open();
    // The parameter table and the control table are read with the same index, so their order must
    // agree.
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const ParameterDescriptor& p = kParameterTable[i];
        // Flags have a check box and no slider.
        if (p.form != StoredForm::Hundredths) continue;
        SCOPED_TRACE(p.info->key);
        const int slider = kParameterControls[i].control, text = kParameterControls[i].valueText;
        // The sliders run upside down: the lowest position is the top and stands for the largest
        // value.
        const int top = static_cast<int>(Send(Item(window, slider), TREMOLO_TBM_GETRANGEMIN));
        const int bottom = static_cast<int>(Send(Item(window, slider), TREMOLO_TBM_GETRANGEMAX));
        const std::string unit = std::string(" ") + p.kind().unit;
        for (const auto& [position, value] : {std::pair{top, p.kind().maximum}, std::pair{bottom, p.kind().minimum}}) {
            MoveSlider(window, slider, position, {TREMOLO_TB_ENDTRACK});
            // The tolerance scales with the value, so a minimum of zero must be met exactly.
            EXPECT_NEAR(record.get()->*p.realField, value, 1e-12 * value);
            const std::u16string shown = TextOf(window, text);
            EXPECT_TRUE(shown.ends_with(std::u16string(unit.begin(), unit.end())));
        }
    }
    frame.TakeCommands();
}

TEST_F(SettingsWindow, FrequencyPositionsGiveTheirFrequencyAndText) {
    struct Row {
        int position;
        double hertz;
        const char16_t* text;
    };
    // Position 134 is 66 steps above the bottom: 0.1 * 1000^(66/199) = 0.9885 Hz, shown with one
    // decimal as 1.0 Hz.
    const Row rows[] = {{1, 100.0, u"100.0 Hz"}, {70, 9.1159, u"9.1 Hz"}, {134, 0.9885, u"1.0 Hz"}, {200, 0.1, u"0.1 Hz"}};
    HWND window = Open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        MoveSlider(window, kLFrecSlider, row.position, {TREMOLO_TB_ENDTRACK});
        EXPECT_EQ(TextOf(window, kLFrecText), row.text);
        // The first check is against the rounded figure in the row, the second against the formula
        // at nearly full precision.
        EXPECT_NEAR(record->LFrec, row.hertz, 5e-5);
        EXPECT_NEAR(record->LFrec, FrequencyAt(row.position), 1e-12 * row.hertz);
    }
}

// Opening a window moves each stored value to the nearest one a slider can show and writes it back
// without any user action. For example, 5.0 Hz lies about 112.7 steps above the bottom, so it goes
// to step 113, which is 5.0526 Hz. Values outside the range go to the nearer end, and NaN goes to
// the lowest value.
TEST_F(SettingsWindow, OpeningQuantisesAndClamps) {
    struct Case {
        const char* what;
        double EffectSettings::*field;
        double stored;
        double opened;
        int textId;
        const char16_t* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"share to a hundredth", &EffectSettings::DryOut, 0.333, 0.33, kDryOutText, u"33 %"},
        {"share above one", &EffectSettings::VolL, 1.5, 1.0, kVolLText, u"100 %"},
        {"negative share", &EffectSettings::VolR, -0.2, 0.0, kVolRText, u"0 %"},
        {"share not a number", &EffectSettings::DryOut, nan, 0.0, kDryOutText, u"0 %"},
        {"frequency to a step", &EffectSettings::LFrec, 5.0, 5.0526, kLFrecText, u"5.1 Hz"},
        {"frequency above the top", &EffectSettings::LFrec, 200.0, 100.0, kLFrecText, u"100.0 Hz"},
        {"frequency below the bottom", &EffectSettings::LFrec, 0.05, 0.1, kLFrecText, u"0.1 Hz"},
        {"frequency zero", &EffectSettings::RFrec, 0.0, 0.1, kRFrecText, u"0.1 Hz"},
        {"frequency negative", &EffectSettings::RFrec, -3.0, 0.1, kRFrecText, u"0.1 Hz"},
        {"frequency not a number", &EffectSettings::RFrec, nan, 0.1, kRFrecText, u"0.1 Hz"},
        {"frequency beyond any position", &EffectSettings::RFrec, 1e300, 100.0, kRFrecText, u"100.0 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the defaults, so a value adjusted by an earlier case cannot affect
        // it. This frees the previous record, which is why its window is destroyed at the end of
        // every round.
        record = NewDefaultRecord();
        record.get()->*c.field = c.stored;
        HWND window = Open();
        EXPECT_NEAR(record.get()->*c.field, c.opened, 5e-5);
        EXPECT_EQ(TextOf(window, c.textId), c.text);
        host_windows::Destroy(window);
    }
}

// The right channel's own 0.3 and 2.0 Hz are lost on opening: the lock overwrites them with the
// left's 0.8 and 9.1 Hz, in the record as well as on screen, and still without a notification.
TEST_F(SettingsWindow, LockedRecordOpensWithTheRightChannelFollowingTheLeft) {
    record->LockCh = 1;
    record->VolR = 0.3;
    record->RFrec = 2.0;
    HWND window = Open();
    EXPECT_EQ(record->VolR, record->VolL);
    EXPECT_EQ(record->RFrec, record->LFrec);
    EXPECT_EQ(TextOf(window, kVolRText), u"80 %");
    EXPECT_EQ(TextOf(window, kRFrecText), u"9.1 Hz");
    EXPECT_FALSE(Enabled(window, kVolRSlider));
    EXPECT_FALSE(Enabled(window, kRFrecSlider));
    EXPECT_TRUE(Enabled(window, kVolLSlider));
    EXPECT_EQ(Notifications(window), 0u);
}

TEST_F(SettingsWindow, MutedRecordOpensWithTheDrySliderDisabledButWritten) {
    record->DisMain = 1;
    record->DryOut = 0.25;
    HWND window = Open();
    EXPECT_FALSE(Enabled(window, kDryOutSlider));
    EXPECT_EQ(TextOf(window, kDryOutText), u"25 %");
    record->DryOut = 0.9;  // a host's change, overwritten by the next action
    // The box has nothing to do with DryOut, yet the click writes it: the window stores its own
    // slider positions and does not reread the record.
    Click(window, kInvertRBox);
    EXPECT_EQ(record->DryOut, 0.25);
}

// With these codes the window updates its texts but leaves the record and the host alone. Only the
// codes that complete an action, tested below, write and notify.
TEST_F(SettingsWindow, ActionsThatDoNotCompleteLeaveTheRecordAlone) {
    const unsigned codes[] = {TREMOLO_TB_LINEUP, TREMOLO_TB_LINEDOWN, TREMOLO_TB_PAGEUP, TREMOLO_TB_PAGEDOWN,
                              TREMOLO_TB_THUMBTRACK, TREMOLO_TB_TOP, TREMOLO_TB_BOTTOM};
    record->LockCh = 1;
    HWND window = Open();
    // Copied after opening, because opening itself may change the record.
    const EffectSettings before = *record;
    for (unsigned code : codes) {
        SCOPED_TRACE(code);
        // Each code gets its own position, so the text has to change every time. A code of 5 puts
        // the slider at 35, which must read 65 %.
        MoveSlider(window, kVolLSlider, 30 + static_cast<int>(code), {code});
        EXPECT_EQ(TextOf(window, kVolLText), ShareText(70 - static_cast<int>(code)));
        EXPECT_EQ(TextOf(window, kVolRText), TextOf(window, kVolLText));  // the lock follows the thumb
        EXPECT_EQ(record->VolL, before.VolL);
        EXPECT_EQ(record->VolR, before.VolR);
        EXPECT_EQ(Notifications(window), 0u);
    }
}

TEST_F(SettingsWindow, ThumbDragEndsInTwoWritesAndTwoNotifications) {
    HWND window = Open();
    // While the thumb is dragged the record keeps the 9.1159 Hz it had on opening.
    MoveSlider(window, kRFrecSlider, 60, {TREMOLO_TB_THUMBTRACK});
    MoveSlider(window, kRFrecSlider, 134, {TREMOLO_TB_THUMBTRACK});
    EXPECT_NEAR(record->RFrec, 9.1159, 5e-5);
    EXPECT_EQ(Notifications(window), 0u);
    // The release reports the thumb's position and then the end of tracking. Each of them writes
    // the record and notifies, hence two commands for one drag.
    MoveSlider(window, kRFrecSlider, 134, {TREMOLO_TB_THUMBPOSITION, TREMOLO_TB_ENDTRACK});
    EXPECT_NEAR(record->RFrec, 0.9885, 5e-5);
    EXPECT_EQ(TextOf(window, kRFrecText), u"1.0 Hz");
    EXPECT_EQ(Notifications(window), 2u);
}

TEST_F(SettingsWindow, CheckBoxesWriteTheirFieldAndNotifyOnce) {
    struct Box {
        int id;
        int32_t EffectSettings::*field;
    };
    const Box boxes[] = {{kMuteBox, &EffectSettings::DisMain},
                         {kInvertLBox, &EffectSettings::InvertL},
                         {kInvertRBox, &EffectSettings::InvertR},
                         {kLockChBox, &EffectSettings::LockCh}};
    HWND window = Open();
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.id);
        Click(window, box.id);
        EXPECT_EQ(record.get()->*box.field, 1);
        EXPECT_EQ(Notifications(window), 1u);
        // The second click restores the field, so the mute and the lock are off again before the
        // next box is tried.
        Click(window, box.id);
        EXPECT_EQ(record.get()->*box.field, 0);
        EXPECT_EQ(Notifications(window), 1u);
    }
}

// The disabled state follows the box in both directions while the window is open, not only when it
// opens.
TEST_F(SettingsWindow, MuteDisablesTheDryOutSlider) {
    HWND window = Open();
    Click(window, kMuteBox);
    EXPECT_FALSE(Enabled(window, kDryOutSlider));
    Click(window, kMuteBox);
    EXPECT_TRUE(Enabled(window, kDryOutSlider));
}

TEST_F(SettingsWindow, LockLinksOnlyTheRightSlidersToTheLeft) {
    HWND window = Open();
    // Moves the right volume to 10 %, away from the left's 80 %. Without this the two would be
    // equal before the lock and the checks below would prove nothing.
    MoveSlider(window, kVolRSlider, 90, {TREMOLO_TB_ENDTRACK});
    Click(window, kInvertRBox);
    Click(window, kLockChBox);
    EXPECT_EQ(PositionOf(window, kVolRSlider), PositionOf(window, kVolLSlider));
    EXPECT_EQ(record->VolR, record->VolL);
    EXPECT_FALSE(Enabled(window, kVolRSlider));
    EXPECT_FALSE(Enabled(window, kRFrecSlider));
    Click(window, kInvertLBox);  // the boxes stay independent
    EXPECT_EQ(record->InvertL, 1);
    EXPECT_EQ(record->InvertR, 1);
    Click(window, kLockChBox);   // unlocked where they stand
    EXPECT_TRUE(Enabled(window, kVolRSlider));
    // Unlocking does not bring back position 90 from before the lock; the right slider stays at
    // the left's position.
    EXPECT_EQ(PositionOf(window, kVolRSlider), PositionOf(window, kVolLSlider));
    frame.TakeCommands();
}

// Both windows write to the same record, but neither follows the other: position 10 in the first
// stores 0.9 while the second still reads 50 %.
TEST_F(SettingsWindow, TwoWindowsOnOneRecordAreIndependent) {
    HWND first = Open();
    HWND second = Open();
    ASSERT_NE(first, second);
    MoveSlider(first, kDryOutSlider, 10, {TREMOLO_TB_ENDTRACK});
    EXPECT_EQ(record->DryOut, 0.9);
    EXPECT_EQ(TextOf(second, kDryOutText), u"50 %");
    // The helper also compares the sender, so a command from the second window would fail here.
    EXPECT_EQ(Notifications(first), 1u);
}

TEST_F(SettingsWindow, DestroyedWindowIsGoneAndTakesNoMoreMessages) {
    HWND window = Open();
    host_windows::Destroy(window);
    EXPECT_FALSE(host_windows::IsWindow(window));
    const double before = record->DryOut;
    // A window that still reacted would write its slider positions to the record on this code.
    Send(window, TREMOLO_WM_VSCROLL, TREMOLO_TB_ENDTRACK, 0);
    EXPECT_EQ(record->DryOut, before);
}

// The object lives exactly as long as its window: whether the user closed
// it directly or with its parent, nothing stays behind.
TEST_F(SettingsWindow, DestroyingTheWindowFreesItsObject) {
    // Opens a window under its own parent, uses it once and closes it. With withItsParent set, the
    // window is left for the parent's destructor at the end of the scope. The queue is emptied
    // first so that no notification stays behind.
    auto openAndClose = [&](bool withItsParent) {
        HostFrame parent;
        HWND window = Plugin().CreateSettingsWindow(parent.handle(), record.get());
        ASSERT_NE(window, nullptr);
        Click(window, kLockChBox);
        parent.TakeCommands();
        if (!withItsParent) host_windows::Destroy(window);
    };
    // This first round comes before the measurement, so that what is allocated only once does not
    // count as a leak.
    openAndClose(false);  // the first window's one-time allocations
    const size_t before = host_windows::HeapBytesInUse();
    // Even rounds close the window through its parent and odd ones directly, 25 of each.
    for (int i = 0; i < 50; ++i) openAndClose(i % 2 == 0);
    // The slack of 1024 bytes is for the heap's own variation. A leak in only one of the two ways
    // would pass it from 41 bytes a window on, as 25 * 41 = 1025.
    EXPECT_LT(host_windows::HeapBytesInUse(), before + 1024);
}

// Each call gets one valid argument and one bad one, so each check is tested by itself. The second
// handle is not null but was never returned for a window, so a mere null check would not refuse
// it.
TEST_F(SettingsWindow, NoWindowWithoutARecordOrAParent) {
    EXPECT_EQ(Plugin().CreateSettingsWindow(frame.handle(), nullptr), nullptr);
    EXPECT_EQ(Plugin().CreateSettingsWindow(reinterpret_cast<HWND>(uintptr_t{0x7777}), record.get()), nullptr);
}

}  // namespace
