// Where the DAW plug-ins' window puts its controls: the settings window's
// template in its dialog units, drawn at a fixed number of pixels per unit,
// and below it a strip of the processor's controls in the same units.
// Plain data, so that a test can find a control where a person sees it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "lv2/processor_controls.h"
#include "ui/settings_dialog_layout.h"

namespace tremolo::dpf {

// A dialog unit at 100 %: a quarter of the average width and an eighth of
// the height of an 8-point character, twice as large as on Windows' default
// font so that the window reads well beside a host's.
inline constexpr double kPixelsPerUnitX = 3.0;
inline constexpr double kPixelsPerUnitY = 3.25;

struct UnitRect {
    double x, y, cx, cy;
    constexpr bool Contains(const UnitRect& r) const {
        return r.x >= x && r.y >= y && r.x + r.cx <= x + cx && r.y + r.cy <= y + cy;
    }
    constexpr bool Contains(double px, double py) const { return px >= x && py >= y && px < x + cx && py < y + cy; }
};

constexpr UnitRect RectOf(const ui::ControlRow& row) { return {double(row.x), double(row.y), double(row.cx), double(row.cy)}; }

constexpr bool IsFrame(const ui::ControlRow& row) {
    return row.kind == ui::DialogItemKind::Frame || row.kind == ui::DialogItemKind::PlainFrame;
}

// Where the window draws a frame's edges in its rectangle: a captioned
// frame's top edge through the middle of its caption.
constexpr UnitRect FrameEdges(const UnitRect& frame, bool captioned) {
    const double top = frame.y + (captioned ? 4 : 2);
    return {frame.x + 2, top, frame.cx - 4, frame.y + frame.cy - top - 1};
}

// A template frame as the window places it: one that starts inside the
// frames above it (the lock's, in the template, where the dialog draws it
// over the channels' frames) starts where they end.
constexpr UnitRect ClearOfFramesAbove(UnitRect frame) {
    for (const ui::ControlRow& row : ui::kSettingsControls) {
        const UnitRect above = RectOf(row);
        const bool across = above.x < frame.x + frame.cx && frame.x < above.x + above.cx;
        const double bottom = above.y + above.cy;
        if (IsFrame(row) && across && above.y < frame.y && frame.y < bottom && bottom < frame.y + frame.cy) {
            frame.cy -= bottom - frame.y;
            frame.y = bottom;
        }
    }
    return frame;
}

// Where a person sees the template's control `id` at 100 %: the middle of it
// across, and down its height by `share`; {-1, -1} for no such control.
struct PixelPoint {
    long x, y;
};
inline PixelPoint PointOnControl(uint16_t id, double share) {
    for (const ui::ControlRow& row : ui::kSettingsControls)
        if (row.id == id)
            return {std::lround((row.x + row.cx / 2.0) * kPixelsPerUnitX),
                    std::lround((row.y + share * row.cy) * kPixelsPerUnitY)};
    return {-1, -1};
}

// The processor's controls, each with its name above or before it; a
// switch's name is beside its box.
struct ProcessorPlace {
    ProcessorControlRow row;
    UnitRect label, control;
};

inline constexpr double kStripTop = 138;  // below the template's 139 units, sharing the frames' edge
inline constexpr std::array kProcessorPlaces{
    ProcessorPlace{kSyncRow, {}, {5, 144, 60, 10}},
    ProcessorPlace{kPhaseRow, {66, 145, 46, 8}, {114, 144, 52, 10}},
    ProcessorPlace{kLeftNoteRow, {42, 157, 70, 8}, {42, 166, 70, 10}},
    ProcessorPlace{kRightNoteRow, {122, 157, 70, 8}, {122, 166, 70, 10}},
};
inline constexpr UnitRect kPhaseText{168, 145, 26, 8};
inline constexpr double kStripBottom = 180;

// Below the strip, as wide, the picture of the effect: each channel's gain
// over a few cycles, with the host's position on it.
inline constexpr double kPictureBottom = 226;
inline constexpr double kPictureMargin = 5;  // between its frame and its curves

}  // namespace tremolo::dpf
