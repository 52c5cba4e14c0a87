#include "host/envelope_plot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "host/host_error.h"

static_assert(kMaxEnvelopePoints % 2 == 0, "points merge in pairs");

EnvelopeMeter::EnvelopeMeter(std::size_t channels, std::size_t windowFrames)
    : windowFrames_(windowFrames), sums_(channels, 0.0),
      curves_{std::vector<std::vector<EnvelopePoint>>(channels, std::vector<EnvelopePoint>(kMaxEnvelopePoints))} {}

void EnvelopeMeter::Add(const float* const* channels, std::size_t frames) noexcept {
    for (std::size_t done = 0; done < frames;) {
        const std::size_t take = std::min(frames - done, windowFrames_ - framesInWindow_);
        for (std::size_t c = 0; c < sums_.size(); ++c)
            for (std::size_t i = done; i < done + take; ++i) sums_[c] += double(channels[c][i]) * channels[c][i];
        framesInWindow_ += take;
        done += take;
        if (framesInWindow_ < windowFrames_) continue;
        curves_.Take(sums_, framesInWindow_);
        std::fill(sums_.begin(), sums_.end(), 0.0);
        framesInWindow_ = 0;
    }
}

Envelope EnvelopeMeter::Points() const {
    Curves curves = curves_;
    if (framesInWindow_ > 0) curves.Take(sums_, framesInWindow_);
    Envelope envelope{{}, curves.windowsPerPoint, curves.windowsInLast};
    for (const auto& points : curves.channels)
        envelope.channels.emplace_back(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(curves.used));
    return envelope;
}

void EnvelopeMeter::Curves::Take(const std::vector<double>& sums, std::size_t frames) noexcept {
    const bool lastIsFull = used == 0 || windowsInLast == windowsPerPoint;
    if (lastIsFull && used == kMaxEnvelopePoints) MergePairs();
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const double rms = std::sqrt(sums[c] / double(frames));
        if (lastIsFull) {
            channels[c][used] = {rms, rms, rms, rms};
            continue;
        }
        EnvelopePoint& point = channels[c][used - 1];
        point = {point.first, rms, std::min(point.low, rms), std::max(point.high, rms)};
    }
    if (lastIsFull) {
        ++used;
        windowsInLast = 0;
    }
    ++windowsInLast;
}

void EnvelopeMeter::Curves::MergePairs() noexcept {
    for (auto& points : channels)
        for (std::size_t i = 0; i < used / 2; ++i) {
            const EnvelopePoint &a = points[2 * i], &b = points[2 * i + 1];
            points[i] = {a.first, b.last, std::min(a.low, b.low), std::max(a.high, b.high)};
        }
    used /= 2;
    windowsPerPoint *= 2;
    windowsInLast = windowsPerPoint;
}

double OscillatorGain::GainAt(double seconds) const {
    const double wave = (std::cos(2.0 * std::numbers::pi * frequency * seconds) + 1.0) * 0.5;
    return volume * wave + dry;
}

namespace {

constexpr int kWidth = 900;
constexpr int kChannelHeight = 260;
constexpr int kTitleHeight = 40;
constexpr double kLeft = 70, kRight = 20, kTop = 20, kBottom = 40;
constexpr double kFloorDb = -60, kCeilingDb = 12, kDbStep = 12;
static_assert(kMaxEnvelopePoints / 2 >= 2 * (kWidth - kLeft - kRight), "two points a pixel column, once merged");

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInputColour{0.55, 0.55, 0.55}, kOutputColour{0.12, 0.35, 0.75}, kGainColour{0.85, 0.25, 0.1};

double Db(double amplitude) { return std::clamp(20.0 * std::log10(std::max(amplitude, 1e-9)), kFloorDb, kCeilingDb); }

// Seconds and dB onto one channel's frame.
struct Frame {
    double left, top, width, height, seconds;
    double X(double t) const { return left + width * (seconds > 0 ? t / seconds : 0); }
    double Y(double db) const { return top + height * (kCeilingDb - db) / (kCeilingDb - kFloorDb); }
};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void Text(cairo_t* cr, double x, double y, const std::string& text, double alignX) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_move_to(cr, x - extents.width * alignX, y);
    cairo_show_text(cr, text.c_str());
}

std::string Rounded(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(value * 100) / 100);
    return text;
}

// A step of 1, 2 or 5 times a power of ten that gives about eight ticks.
double TimeStep(double seconds) {
    const double rough = std::max(seconds / 8, 1e-3);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough) return factor * power;
    return 10 * power;
}

void DrawAxes(cairo_t* cr, const Frame& f, const std::string& label) {
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_set_line_width(cr, 1);
    for (double db = kFloorDb; db <= kCeilingDb; db += kDbStep) {
        cairo_move_to(cr, f.left, f.Y(db));
        cairo_line_to(cr, f.left + f.width, f.Y(db));
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, f.left, f.top, f.width, f.height);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 11);
    for (double db = kFloorDb; db <= kCeilingDb; db += kDbStep) Text(cr, f.left - 6, f.Y(db) + 4, Rounded(db), 1.0);
    const double step = TimeStep(f.seconds);
    for (double t = 0; t <= f.seconds + 1e-9; t += step) Text(cr, f.X(t), f.top + f.height + 15, Rounded(t), 0.5);
    Text(cr, f.left + f.width / 2, f.top + f.height + 31, "time (s)", 0.5);
    Text(cr, f.left + 8, f.top + 15, label, 0.0);
    cairo_save(cr);
    cairo_move_to(cr, 16, f.top + f.height / 2 + 10);
    cairo_rotate(cr, -std::numbers::pi / 2);
    cairo_show_text(cr, "dB");
    cairo_restore(cr);
}

// A point of one window at the window's middle, as a line through every
// window's RMS is drawn; one of merged windows from its first window's
// middle to its last's, through its lowest and highest RMS between them,
// which is what such a line shows within a pixel column.
void DrawEnvelope(cairo_t* cr, const Frame& f, const Envelope& envelope, std::size_t channel, double windowSeconds,
                  Rgb colour) {
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr, 1.5);
    const std::vector<EnvelopePoint>& points = envelope.channels[channel];
    bool started = false;
    const auto to = [&](double window, double rms) {
        const double x = f.X((window + 0.5) * windowSeconds), y = f.Y(Db(rms));
        if (started) cairo_line_to(cr, x, y);
        else cairo_move_to(cr, x, y);
        started = true;
    };
    for (std::size_t p = 0; p < points.size(); ++p) {
        const double first = double(p * envelope.windowsPerPoint);
        to(first, points[p].first);
        const std::size_t windows = p + 1 == points.size() ? envelope.windowsInLast : envelope.windowsPerPoint;
        if (windows == 1) continue;
        const double last = first + double(windows - 1), middle = (first + last) / 2;
        to(middle, points[p].low);
        to(middle, points[p].high);
        to(last, points[p].last);
    }
    cairo_stroke(cr);
}

// Two points per pixel column; a faster oscillator shows as a filled band.
void DrawGain(cairo_t* cr, const Frame& f, const OscillatorGain& gain) {
    cairo_set_source_rgb(cr, kGainColour.r, kGainColour.g, kGainColour.b);
    cairo_set_line_width(cr, 1.5);
    const int columns = static_cast<int>(f.width) * 2;
    for (int i = 0; i <= columns; ++i) {
        const double t = f.seconds * i / columns;
        const double x = f.X(t), y = f.Y(Db(gain.GainAt(t)));
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
}

void DrawLegend(cairo_t* cr, double x, double y) {
    const std::pair<const char*, Rgb> entries[] = {
        {"input RMS", kInputColour}, {"output RMS", kOutputColour}, {"oscillator gain", kGainColour}};
    cairo_set_font_size(cr, 11);
    for (const auto& [name, colour] : entries) {
        cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
        cairo_rectangle(cr, x, y - 8, 14, 3);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        Text(cr, x + 18, y - 3, name, 0.0);
        x += 130;
    }
}

// cairo keeps its font caches, and fontconfig its configuration, for the
// life of the process; released once the picture is made, so that a leak
// checker sees only what the host itself holds.
struct FontCachesReleased {
    ~FontCachesReleased() {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

// Called from within cairo and libpng, which no exception may cross.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) noexcept {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string EnvelopePlotPng(const PlotData& data) {
    const FontCachesReleased released;  // after the surface and the context are gone
    const std::size_t channels = data.input.channels.size();
    const int height = kTitleHeight + kChannelHeight * static_cast<int>(channels);
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height), cairo_surface_destroy);
    const Context context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 12);
    Text(cr, kWidth / 2.0, 18, data.title, 0.5);
    DrawLegend(cr, kLeft, 36);
    const double seconds = double(data.frames) / data.sampleRate;
    const double windowSeconds = double(data.windowFrames) / data.sampleRate;
    const char* names[] = {"left", "right"};
    for (std::size_t c = 0; c < channels; ++c) {
        const Frame frame{kLeft, kTitleHeight + kChannelHeight * double(c) + kTop, kWidth - kLeft - kRight,
                          kChannelHeight - kTop - kBottom, seconds};
        DrawAxes(cr, frame, channels == 1 ? "mono" : names[c]);
        DrawEnvelope(cr, frame, data.input, c, windowSeconds, kInputColour);
        DrawEnvelope(cr, frame, data.output, c, windowSeconds, kOutputColour);
        DrawGain(cr, frame, data.gains[c]);
    }
    std::string png;
    cairo_status_t status = cairo_status(cr);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png);
    if (status != CAIRO_STATUS_SUCCESS)
        throw HostError(std::string("cannot draw the plot: ") + cairo_status_to_string(status));
    return png;
}
