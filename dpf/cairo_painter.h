// The window's drawing on a cairo context: Linux's.
#pragma once

#include <cairo.h>

#include "dpf/window_painter.h"

namespace tremolo::daw {

class CairoPainter final : public WindowPainter {
public:
    explicit CairoPainter(cairo_t* context);

    void SetColour(const Rgb& colour) override;
    void SetLineWidth(double width) override;
    void SetFontSize(double size) override;
    void FillRect(double x, double y, double cx, double cy) override;
    void StrokeRect(double x, double y, double cx, double cy) override;
    void StrokeLine(std::span<const Point> points) override;
    void FillDot(const Point& centre, double radius) override;
    void DrawText(std::string_view text, const Point& baselineStart) override;
    double TextWidth(std::string_view text) override;
    FontExtents Font() override;

private:
    cairo_t* const cr_;
};

}  // namespace tremolo::daw
