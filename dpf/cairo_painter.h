// The window's drawing on a cairo context: Linux's.
#pragma once

#include <cairo.h>

#include "dpf/window_painter.h"

namespace tremolo::dpf {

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

// The window drawn into memory, then shown in one paint. Text drawn
// straight onto the window would leave cairo's glyphs of each X connection
// cached with the font after the connection closes, and the framework opens
// a connection for every window: a few KiB lost each time it opens.
class CairoMemoryCanvas {
public:
    CairoMemoryCanvas() = default;
    ~CairoMemoryCanvas();
    CairoMemoryCanvas(const CairoMemoryCanvas&) = delete;
    CairoMemoryCanvas& operator=(const CairoMemoryCanvas&) = delete;

    // A context on memory of the window's pixels, drawn in the window's
    // units and with its font options; Show ends it.
    cairo_t* Begin(cairo_t* window, int width, int height);
    void Show(cairo_t* window);

private:
    void Release();

    cairo_surface_t* surface_ = nullptr;
    cairo_t* context_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace tremolo::dpf
