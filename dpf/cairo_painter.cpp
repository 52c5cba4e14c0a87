/*
 * Carries out the window's drawing calls on a cairo context and provides an off-screen image to
 * draw on. Begin makes a context on that image, a painter can draw through it, and Show ends the
 * context and copies the pixels to the window. Colour, line width and font size stay set on the
 * context until changed, so they are to be set before the shapes and texts that use them.
 */
#include "dpf/cairo_painter.h"

#include <cmath>
#include <string>

namespace tremolo::dpf {

CairoPainter::CairoPainter(cairo_t* context) : cr_(context) {
    cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
}

void CairoPainter::SetColour(const Rgb& colour) { cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b); }
void CairoPainter::SetLineWidth(double width) { cairo_set_line_width(cr_, width); }
void CairoPainter::SetFontSize(double size) { cairo_set_font_size(cr_, size); }

void CairoPainter::FillRect(double x, double y, double cx, double cy) {
    cairo_rectangle(cr_, x, y, cx, cy);
    cairo_fill(cr_);
}

void CairoPainter::StrokeRect(double x, double y, double cx, double cy) {
    // The line is centred on the edge: at width 1 and x = 10 it covers 9.5 to 10.5.
    cairo_rectangle(cr_, x, y, cx, cy);
    cairo_stroke(cr_);
}

void CairoPainter::StrokeLine(std::span<const Point> points) {
    // Both front and subspan(1) need at least one point.
    if (points.empty()) return;
    cairo_move_to(cr_, points.front().x, points.front().y);
    for (const Point& p : points.subspan(1)) cairo_line_to(cr_, p.x, p.y);
    cairo_stroke(cr_);
}

void CairoPainter::FillDot(const Point& centre, double radius) {
    cairo_arc(cr_, centre.x, centre.y, radius, 0, 2 * M_PI);
    cairo_fill(cr_);
}

// cairo's text calls take C strings.
void CairoPainter::DrawText(std::string_view text, const Point& baselineStart) {
    cairo_move_to(cr_, baselineStart.x, baselineStart.y);
    cairo_show_text(cr_, std::string(text).c_str());
}

double CairoPainter::TextWidth(std::string_view text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, std::string(text).c_str(), &extents);
    // The advance, not the inked width, so trailing spaces count and a following text can start
    // there.
    return extents.x_advance;
}

FontExtents CairoPainter::Font() {
    cairo_font_extents_t font;
    cairo_font_extents(cr_, &font);
    return {font.ascent, font.descent};
}

CairoMemoryCanvas::~CairoMemoryCanvas() { Release(); }

cairo_t* CairoMemoryCanvas::Begin(cairo_t* window, int width, int height) {
    // The image is kept while the size stays the same, with the last frame's pixels still in it.
    if (surface_ == nullptr || width != width_ || height != height_) {
        Release();
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        width_ = width;
        height_ = height;
    }
    context_ = cairo_create(surface_);
    cairo_matrix_t units;
    cairo_get_matrix(window, &units);
    // The image is sized in pixels but drawn in window units: at a scale of 2, a length of 10
    // covers 20 pixels.
    cairo_set_matrix(context_, &units);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(window), options);
    cairo_set_font_options(context_, options);
    // The context holds its own copy of the options by now.
    cairo_font_options_destroy(options);
    return context_;
}

void CairoMemoryCanvas::Show(cairo_t* window) {
    cairo_destroy(context_);
    context_ = nullptr;
    cairo_save(window);
    // Image pixels map one to one onto the window's. Under the window's own scale, already applied
    // while drawing, they would be enlarged twice.
    cairo_identity_matrix(window);
    cairo_set_source_surface(window, surface_, 0, 0);
    cairo_paint(window);
    cairo_restore(window);
}

void CairoMemoryCanvas::Release() {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    // Null makes the next Begin create an image even if the size is unchanged.
    surface_ = nullptr;
}

}  // namespace tremolo::dpf
