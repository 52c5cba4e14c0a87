// The DAW window's frames as it draws them: each one's edges either hold
// another's or keep clear of them, as in a dialog a person reads.
#include <gtest/gtest.h>

#include <string>

#include "dpf/window_geometry.h"

namespace {

using tremolo::dpf::UnitRect;

bool Intersect(const UnitRect& a, const UnitRect& b) {
    return a.x <= b.x + b.cx && b.x <= a.x + a.cx && a.y <= b.y + b.cy && b.y <= a.y + a.cy;
}

UnitRect DrawnEdges(const tremolo::ui::ControlRow& row) {
    return tremolo::dpf::FrameEdges(tremolo::dpf::ClearOfFramesAbove(tremolo::dpf::RectOf(row)),
                                    row.kind == tremolo::ui::DialogItemKind::Frame);
}

TEST(WindowGeometry, FramesNestOrKeepApart) {
    for (const tremolo::ui::ControlRow& a : tremolo::ui::kSettingsControls)
        for (const tremolo::ui::ControlRow& b : tremolo::ui::kSettingsControls) {
            if (&a == &b || !tremolo::dpf::IsFrame(a) || !tremolo::dpf::IsFrame(b)) continue;
            SCOPED_TRACE(std::to_string(a.id) + " and " + std::to_string(b.id));
            const UnitRect edgesA = DrawnEdges(a), edgesB = DrawnEdges(b);
            EXPECT_TRUE(edgesA.Contains(edgesB) || edgesB.Contains(edgesA) || !Intersect(edgesA, edgesB));
        }
}

// The lock's frame still holds its box, below the channels' frames.
TEST(WindowGeometry, LockFrameHoldsTheLockBelowTheChannels) {
    const auto row = [](uint16_t id) {
        for (const tremolo::ui::ControlRow& r : tremolo::ui::kSettingsControls)
            if (r.id == id) return r;
        ADD_FAILURE() << "no control " << id;
        return tremolo::ui::kSettingsControls[0];
    };
    const UnitRect lockFrame = tremolo::dpf::ClearOfFramesAbove(tremolo::dpf::RectOf(row(tremolo::ui::kBottomFrame)));
    EXPECT_TRUE(lockFrame.Contains(tremolo::dpf::RectOf(row(tremolo::ui::kLockChBox))));
    const UnitRect left = tremolo::dpf::RectOf(row(tremolo::ui::kLeftFrame));
    EXPECT_GE(lockFrame.y, left.y + left.cy);
}

}  // namespace
