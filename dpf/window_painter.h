// What the DAW plug-ins' window draws with: the few operations of its
// drawing, in pixels, so that one drawing serves each toolkit the framework
// gives a platform (cairo on Linux, NanoVG over OpenGL on Windows).
#pragma once

#include <span>
#include <string_view>

namespace tremolo::dpf {

struct Rgb {
    double r, g, b;
};

struct Point {
    double x, y;
};

// The font's extent above and below the baseline.
struct FontExtents {
    double ascent, descent;
};

class WindowPainter {
public:
    virtual ~WindowPainter() = default;

    // Colour, line width and font size hold for the operations after them.
    virtual void SetColour(const Rgb& colour) = 0;
    virtual void SetLineWidth(double width) = 0;
    virtual void SetFontSize(double size) = 0;

    virtual void FillRect(double x, double y, double cx, double cy) = 0;
    virtual void StrokeRect(double x, double y, double cx, double cy) = 0;
    virtual void StrokeLine(std::span<const Point> points) = 0;
    virtual void FillDot(const Point& centre, double radius) = 0;

    // UTF-8 text from its baseline's left end; its width as drawn.
    virtual void DrawText(std::string_view text, const Point& baselineStart) = 0;
    virtual double TextWidth(std::string_view text) = 0;
    virtual FontExtents Font() = 0;
};

}  // namespace tremolo::dpf
