/*
 * Carries out the painter's calls on a borrowed NanoVG context, narrowing coordinates to float.
 * Colour, line width and font size stay in the context's state, so they must be set before the
 * shapes, text or measurements that depend on them. Each shape begins a new path, as NanoVG would
 * otherwise draw the earlier shapes again.
 */
#include "dpf/nanovg_painter.h"

namespace tremolo::dpf {

using DGL_NAMESPACE::NanoVG;

// Beginning a NanoVG frame resets the font and alignment set here, so the painter has to be built
// inside the frame it draws.
NanoVgPainter::NanoVgPainter(NanoVG& context) : nvg_(context) {
    nvg_.fontFace(NANOVG_DEJAVU_SANS_TTF);
    nvg_.textAlign(NanoVG::ALIGN_LEFT | NanoVG::ALIGN_BASELINE);
}

// NanoVG keeps separate fill and stroke colours; setting both lets one call serve text, filled
// shapes and lines.
void NanoVgPainter::SetColour(const Rgb& colour) {
    const auto r = static_cast<float>(colour.r), g = static_cast<float>(colour.g), b = static_cast<float>(colour.b);
    nvg_.fillColor(r, g, b);
    nvg_.strokeColor(r, g, b);
}
void NanoVgPainter::SetLineWidth(double width) { nvg_.strokeWidth(static_cast<float>(width)); }
void NanoVgPainter::SetFontSize(double size) { nvg_.fontSize(static_cast<float>(size)); }

void NanoVgPainter::FillRect(double x, double y, double cx, double cy) {
    nvg_.beginPath();
    nvg_.rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(cx), static_cast<float>(cy));
    nvg_.fill();
}

void NanoVgPainter::StrokeRect(double x, double y, double cx, double cy) {
    nvg_.beginPath();
    nvg_.rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(cx), static_cast<float>(cy));
    nvg_.stroke();
}

void NanoVgPainter::StrokeLine(std::span<const Point> points) {
    // front() and subspan(1) need at least one point.
    if (points.empty()) return;
    nvg_.beginPath();
    nvg_.moveTo(static_cast<float>(points.front().x), static_cast<float>(points.front().y));
    for (const Point& p : points.subspan(1)) nvg_.lineTo(static_cast<float>(p.x), static_cast<float>(p.y));
    nvg_.stroke();
}

void NanoVgPainter::FillDot(const Point& centre, double radius) {
    nvg_.beginPath();
    nvg_.circle(static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(radius));
    nvg_.fill();
}

void NanoVgPainter::DrawText(std::string_view text, const Point& baselineStart) {
    // A string_view need not end in a null, so the end is passed explicitly.
    nvg_.text(static_cast<float>(baselineStart.x), static_cast<float>(baselineStart.y), text.data(),
              text.data() + text.size());
}

double NanoVgPainter::TextWidth(std::string_view text) {
    DGL_NAMESPACE::Rectangle<float> bounds;
    // The result is the horizontal advance, not the width of the inked bounds, which are dropped.
    return nvg_.textBounds(0, 0, text.data(), text.data() + text.size(), bounds);
}

// NanoVG counts the descender downwards as negative.
FontExtents NanoVgPainter::Font() {
    float ascender = 0, descender = 0, line = 0;
    nvg_.textMetrics(&ascender, &descender, &line);
    // An ascender of 15 and a descender of -4 come back as 15 and 4.
    return {ascender, -descender};
}

}  // namespace tremolo::dpf
