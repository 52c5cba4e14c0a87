// The window's drawing on the framework's NanoVG context, over OpenGL:
// Windows', where the cross toolchain has no cairo. Text in the framework's
// own bundled font.
#pragma once

#include "NanoVG.hpp"
#include "dpf/window_painter.h"

namespace tremolo::dpf {

class NanoVgPainter final : public WindowPainter {
public:
    // `context` has loaded the framework's shared resources.
    explicit NanoVgPainter(DGL_NAMESPACE::NanoVG& context);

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
    DGL_NAMESPACE::NanoVG& nvg_;
};

}  // namespace tremolo::dpf
