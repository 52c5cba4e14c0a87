// The headless windows of the platform library, where they go beyond what
// the settings window's own tests reach: refused handles, control states
// at their limits, destruction order, the queue.
#include <gtest/gtest.h>

#include <vector>

#include "dialog_template/dialog_template.h"
#include "platform_library/tremolo_windows.h"

namespace {

using tremolo::dialog_template::DialogControl;
using tremolo::dialog_template::DialogTemplate;
using tremolo::dialog_template::NameOrOrdinal;

// Builds a small dialog template in memory, creates a dialog from it under a bare frame, and
// drives both through the library's window calls without a screen. Messages that reach the
// dialog's procedure land in a shared list, which the tests count and compare; controls and queue
// are checked by what the calls return. The frame is destroyed after a test and takes the dialog
// along. One message queue serves all windows, so setup empties it first.
constexpr int kSlider = 10, kBox = 11, kFrame = 12;

// The template gives the trackbar's class by name and the other two by ordinal. Box and frame
// share the button class, and apart from their ids differ only in style.
std::vector<std::byte> SmallDialog() {
    DialogTemplate dialog;
    dialog.style = TREMOLO_WS_CHILD;
    auto control = [](int id, NameOrOrdinal cls, uint32_t style) {
        DialogControl c;
        c.id = static_cast<uint32_t>(id);
        c.windowClass = std::move(cls);
        c.style = style;
        return c;
    };
    dialog.controls = {control(kSlider, {0, u"MSCTLS_TRACKBAR32"}, 0),
                       control(kBox, {tremolo::dialog_template::kButtonClass, {}}, TREMOLO_BS_AUTOCHECKBOX),
                       control(kFrame, {tremolo::dialog_template::kButtonClass, {}}, TREMOLO_BS_GROUPBOX)};
    return tremolo::dialog_template::WriteDialogTemplate(dialog);
}

// Global because the dialog procedure is a plain function with no place for test state.
std::vector<std::pair<HWND, uint32_t>> g_seen;

intptr_t Recording(HWND dialog, uint32_t message, uintptr_t, intptr_t) {
    if (message != TREMOLO_WM_SETTEXT && message != TREMOLO_WM_GETTEXT) g_seen.emplace_back(dialog, message);
    return 0;
}

class HeadlessWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the dialog exists, so that WM_INITDIALOG is entry 0; the check box test
        // counts on it.
        g_seen.clear();
        frame = TremoloWndCreateFrame();
        const auto bytes = SmallDialog();
        dialog = TremoloWndCreateDialog(bytes.data(), bytes.size(), frame, Recording, 0);
        ASSERT_NE(dialog, nullptr);
        TremoloMessage drained;
        while (TremoloWndPeekMessage(&drained, nullptr)) {}
    }
    void TearDown() override { TremoloWndDestroyWindow(frame); }

    HWND Item(int id) { return TremoloWndGetDlgItem(dialog, id); }

    HWND frame = nullptr;
    HWND dialog = nullptr;
};

TEST_F(HeadlessWindows, MadeUpAndDestroyedHandlesAreRefused) {
    HWND madeUp = reinterpret_cast<HWND>(uintptr_t{0x1234});
    HWND slider = Item(kSlider);
    // The slider was looked up first, because a destroyed dialog gives out no items. It goes with
    // its parent, so its handle is stale without having been destroyed by name.
    TremoloWndDestroyWindow(dialog);
    for (HWND handle : {madeUp, slider, dialog, HWND{nullptr}}) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(handle));
        EXPECT_EQ(TremoloWndIsWindow(handle), 0);
        EXPECT_EQ(TremoloWndSendMessage(handle, TREMOLO_TBM_GETPOS, 0, 0), 0);
        EXPECT_EQ(TremoloWndPostMessage(handle, TREMOLO_WM_COMMAND, 0, 0), 0);
        EXPECT_EQ(TremoloWndDestroyWindow(handle), 0);
        EXPECT_EQ(TremoloWndGetDlgItem(handle, kSlider), nullptr);
    }
    const auto bytes = SmallDialog();
    EXPECT_EQ(TremoloWndCreateDialog(bytes.data(), bytes.size(), madeUp, Recording, 0), nullptr);
    EXPECT_EQ(TremoloWndCreateDialog(bytes.data(), bytes.size() / 2, frame, Recording, 0), nullptr);
}

TEST_F(HeadlessWindows, TrackbarKeepsItsPositionInsideItsRange) {
    HWND slider = Item(kSlider);
    struct Step {
        uint32_t message;
        intptr_t value;
        intptr_t position;
    };
    // The steps build on each other, from a range of 0 to 100: 150 stops at 100 and -5 at 0.
    // Lowering the maximum to 40 pulls the position from 60 to 40, raising the minimum to 50
    // pushes it to 50, and widening the range to 200 leaves it there.
    const Step steps[] = {{TREMOLO_TBM_SETPOS, 150, 100},       {TREMOLO_TBM_SETPOS, -5, 0},
                          {TREMOLO_TBM_SETPOS, 60, 60},         {TREMOLO_TBM_SETRANGEMAX, 40, 40},
                          {TREMOLO_TBM_SETRANGEMIN, 50, 50},    {TREMOLO_TBM_SETRANGEMAX, 200, 50}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        TremoloWndSendMessage(slider, step.message, 1, step.value);
        EXPECT_EQ(TremoloWndSendMessage(slider, TREMOLO_TBM_GETPOS, 0, 0), step.position);
    }
}

TEST_F(HeadlessWindows, CheckBoxStatesAndClicks) {
    HWND box = Item(kBox);
    // 5 is no check state of its own and reads back as checked, so the click then clears the box.
    // Setting the state sends no command, as the count of two below shows.
    TremoloWndSendMessage(box, TREMOLO_BM_SETCHECK, 5, 0);
    EXPECT_EQ(TremoloWndSendMessage(box, TREMOLO_BM_GETCHECK, 0, 0), TREMOLO_BST_CHECKED);
    TremoloWndSendMessage(box, TREMOLO_BM_CLICK, 0, 0);
    EXPECT_EQ(TremoloWndSendMessage(box, TREMOLO_BM_GETCHECK, 0, 0), TREMOLO_BST_UNCHECKED);
    ASSERT_EQ(g_seen.size(), 2u);  // WM_INITDIALOG, then the click's command
    EXPECT_EQ(g_seen[1].second, uint32_t{TREMOLO_WM_COMMAND});

    g_seen.clear();
    TremoloWndEnableWindow(box, 0);
    TremoloWndSendMessage(box, TREMOLO_BM_CLICK, 0, 0);  // a disabled box takes no clicks
    TremoloWndSendMessage(Item(kFrame), TREMOLO_BM_CLICK, 0, 0);
    EXPECT_EQ(TremoloWndSendMessage(box, TREMOLO_BM_GETCHECK, 0, 0), TREMOLO_BST_UNCHECKED);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(HeadlessWindows, TextIsCutToTheBufferAndTerminated) {
    HWND box = Item(kBox);
    const char16_t text[] = u"Lock channels";
    TremoloWndSendMessage(box, TREMOLO_WM_SETTEXT, 0, reinterpret_cast<intptr_t>(text));
    EXPECT_EQ(TremoloWndSendMessage(box, TREMOLO_WM_GETTEXTLENGTH, 0, 0), 13);
    // Filled with x so that the null at index 4 can only come from the call. The 5 passed counts
    // the terminator, the 4 returned does not.
    char16_t small[5] = {u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(TremoloWndSendMessage(box, TREMOLO_WM_GETTEXT, 5, reinterpret_cast<intptr_t>(small)), 4);
    EXPECT_EQ(std::u16string(small), u"Lock");
}

TEST_F(HeadlessWindows, DestroyingAParentReachesTheDialogAndEmptiesNothingElse) {
    HWND other = TremoloWndCreateFrame();
    TremoloWndPostMessage(other, TREMOLO_WM_COMMAND, 7, 0);
    TremoloWndPostMessage(frame, TREMOLO_WM_COMMAND, 8, 0);
    // Drops the WM_INITDIALOG recorded in setup. The frame was made without a procedure, so what
    // follows is the dialog's alone.
    g_seen.clear();
    TremoloWndDestroyWindow(frame);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0], std::make_pair(dialog, uint32_t{TREMOLO_WM_DESTROY}));
    EXPECT_EQ(g_seen[1], std::make_pair(dialog, uint32_t{TREMOLO_WM_NCDESTROY}));
    EXPECT_EQ(TremoloWndIsWindow(dialog), 0);
    TremoloMessage taken;
    ASSERT_EQ(TremoloWndPeekMessage(&taken, other), 1);
    EXPECT_EQ(taken.wParam, 7u);
    EXPECT_EQ(TremoloWndPeekMessage(&taken, other), 0);
    TremoloWndDestroyWindow(other);
    while (TremoloWndPeekMessage(&taken, nullptr)) EXPECT_EQ(TremoloWndDispatchMessage(&taken), 0);
}

int TakeAllPosted() {
    int taken = 0;
    TremoloMessage message;
    while (TremoloWndPeekMessage(&message, nullptr)) ++taken;
    return taken;
}

// A host that makes and destroys windows without taking their commands
// must not pile them up.
TEST_F(HeadlessWindows, PostedMessagesGoWithTheirWindow) {
    const auto bytes = SmallDialog();
    for (int cycle = 0; cycle < 1000; ++cycle) {
        HWND child = TremoloWndCreateDialog(bytes.data(), bytes.size(), frame, Recording, 0);
        ASSERT_EQ(TremoloWndPostMessage(child, TREMOLO_WM_COMMAND, 1, 0), 1);
        // One message for the dialog and one for its box: destroying the dialog must drop the
        // child's as well.
        ASSERT_EQ(TremoloWndPostMessage(TremoloWndGetDlgItem(child, kBox), TREMOLO_WM_COMMAND, 2, 0), 1);
        TremoloWndDestroyWindow(child);
    }
    // Posted after the 2000 messages above, so a leftover of theirs would be taken before it or
    // counted after it.
    ASSERT_EQ(TremoloWndPostMessage(frame, TREMOLO_WM_COMMAND, 3, 0), 1);
    TremoloMessage taken;
    ASSERT_EQ(TremoloWndPeekMessage(&taken, nullptr), 1);
    EXPECT_EQ(taken.window, frame);
    EXPECT_EQ(TakeAllPosted(), 0);
}

TEST_F(HeadlessWindows, AFullQueueRefusesMoreUntilOneIsTaken) {
    constexpr int kLimit = 10000;
    for (int i = 0; i < kLimit; ++i) ASSERT_EQ(TremoloWndPostMessage(frame, TREMOLO_WM_COMMAND, 0, 0), 1) << i;
    // All 10000 belong to the frame, yet the dialog is refused: the limit is on the queue, not on
    // a window.
    EXPECT_EQ(TremoloWndPostMessage(dialog, TREMOLO_WM_COMMAND, 0, 0), 0);
    TremoloMessage taken;
    ASSERT_EQ(TremoloWndPeekMessage(&taken, frame), 1);
    // Taking one leaves 9999, so one post fits and brings the count back to 10000.
    EXPECT_EQ(TremoloWndPostMessage(dialog, TREMOLO_WM_COMMAND, 0, 0), 1);
    EXPECT_EQ(TakeAllPosted(), kLimit);
}

}  // namespace
