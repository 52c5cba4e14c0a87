#include "host/envelope_plot.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>

#include "base/ascii_case.h"
#include "host/host_error.h"

static_assert(kMaxEnvelopePoints % 2 == 0, "points merge in pairs");

EnvelopeMeter::EnvelopeMeter(std::size_t channels, std::size_t windowFrames, uint64_t firstFrame, uint64_t endFrame)
    : windowFrames_(windowFrames), firstFrame_(firstFrame), endFrame_(endFrame), sums_(channels, 0.0),
      curves_{std::vector<std::vector<EnvelopePoint>>(channels, std::vector<EnvelopePoint>(kMaxEnvelopePoints))} {}

void EnvelopeMeter::Add(const float* const* channels, std::size_t frames) noexcept {
    const uint64_t begin = position_, end = position_ + frames;
    position_ = end;
    const uint64_t from = std::max(begin, firstFrame_), to = std::min(end, endFrame_);
    if (from < to) AddWithin(channels, static_cast<std::size_t>(from - begin), static_cast<std::size_t>(to - from));
}

void EnvelopeMeter::AddWithin(const float* const* channels, std::size_t offset, std::size_t frames) noexcept {
    for (std::size_t done = offset; done < offset + frames;) {
        const std::size_t take = std::min(offset + frames - done, windowFrames_ - framesInWindow_);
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

const PictureType* PictureTypeOfName(std::string_view path) {
    static constexpr std::pair<std::string_view, PictureType> kTypes[] = {
        {".png", PictureType::Png}, {".svg", PictureType::Svg}, {".pdf", PictureType::Pdf}};
    const std::size_t slash = path.rfind('/');
    const std::string_view name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return &kTypes[0].second;
    for (const auto& [extension, type] : kTypes)
        if (SameIgnoringAsciiCase(name.substr(dot), extension)) return &type;
    return nullptr;
}

std::vector<ColumnBand> ColumnBands(const Envelope& envelope, std::size_t channel, double windowSeconds,
                                    double seconds, std::size_t columns) {
    std::vector<ColumnBand> bands(columns, {std::numeric_limits<double>::infinity(), -1.0});
    if (seconds <= 0 || columns == 0) return bands;
    const std::vector<EnvelopePoint>& points = envelope.channels[channel];
    const double columnsPerSecond = double(columns) / seconds;
    for (std::size_t p = 0; p < points.size(); ++p) {
        const std::size_t windows = p + 1 == points.size() ? envelope.windowsInLast : envelope.windowsPerPoint;
        const double start = double(p * envelope.windowsPerPoint) * windowSeconds;
        const double end = start + double(windows) * windowSeconds;
        const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(start * columnsPerSecond)));
        // A point ending on a column's edge does not reach into it.
        const auto last = static_cast<std::size_t>(std::max(0.0, std::ceil(end * columnsPerSecond) - 1));
        for (std::size_t c = first; c <= std::min(last, columns - 1); ++c) {
            bands[c].low = std::min(bands[c].low, points[p].low);
            bands[c].high = std::max(bands[c].high, points[p].high);
        }
    }
    return bands;
}

DbAxis AxisFor(double lowestDb, double highestDb) {
    constexpr double kStep = 6, kDeepest = 72, kShallowest = 12;
    const double ceiling = std::ceil(highestDb / kStep) * kStep;
    const double floor = std::clamp(std::floor(lowestDb / kStep) * kStep, ceiling - kDeepest, ceiling - kShallowest);
    return {floor, ceiling, ceiling - floor > 36 ? 2 * kStep : kStep};
}

namespace {

// The text's start of each code point, so that a name is cut between them.
bool StartsCodePoint(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

std::string ShortenedInTheMiddle(const std::string& text, double width,
                                 const std::function<double(const std::string&)>& measure) {
    if (measure(text) <= width) return text;
    const std::string ellipsis = "\u2026";
    for (std::size_t keep = text.size(); keep > 0; --keep) {
        std::size_t head = keep / 2, tail = text.size() - (keep - keep / 2);
        while (head > 0 && !StartsCodePoint(text[head])) --head;
        while (tail < text.size() && !StartsCodePoint(text[tail])) ++tail;
        const std::string shortened = text.substr(0, head) + ellipsis + text.substr(tail);
        if (measure(shortened) <= width) return shortened;
    }
    return ellipsis;
}

}  // namespace

std::vector<std::string> FitTitle(const std::string& source, const std::vector<std::string>& parameters, double width,
                                  const std::function<double(const std::string&)>& measure) {
    // Each line must keep room for the mark that ends it when the next wraps.
    const double nameWidth = parameters.empty() ? width : width - measure(":");
    std::vector<std::string> lines{ShortenedInTheMiddle(source, nameWidth, measure)};
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string longer = lines.back() + (i == 0 ? ": " : ", ") + parameters[i];
        const std::string trail = i + 1 < parameters.size() ? "," : "";
        if (measure(longer + trail) <= width) {
            lines.back() = longer;
            continue;
        }
        lines.back() += i == 0 ? ":" : ",";
        lines.push_back(parameters[i]);
    }
    return lines;
}

namespace {

constexpr int kWidth = 900;
constexpr int kChannelHeight = 260;
constexpr double kTitleTop = 18, kTitleLineHeight = 16, kLegendGap = 18, kTitleBottom = 4;
constexpr double kLeft = 70, kRight = 20, kTop = 20, kBottom = 40;
constexpr double kSilentDb = -120;  // where the envelope of digital silence is drawn
static_assert(kMaxEnvelopePoints / 2 >= 2 * (kWidth - kLeft - kRight), "two points a pixel column, once merged");

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInputColour{0.55, 0.55, 0.55}, kInputFill{0.82, 0.82, 0.82}, kOutputColour{0.12, 0.35, 0.75},
    kGainColour{0.85, 0.25, 0.1};

double Db(double amplitude) { return std::max(20.0 * std::log10(std::max(amplitude, 1e-9)), kSilentDb); }

// Seconds and dB onto one channel's frame; times from the frame's start.
struct Frame {
    double left, top, width, height, seconds;
    DbAxis axis;
    double X(double t) const { return left + width * (seconds > 0 ? t / seconds : 0); }
    double Y(double db) const {
        return top + height * (axis.ceiling - std::clamp(db, axis.floor, axis.ceiling)) / (axis.ceiling - axis.floor);
    }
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

// Time ticks at whole steps of the absolute time, from startSeconds on.
void DrawAxes(cairo_t* cr, const Frame& f, double startSeconds, const std::string& label) {
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_set_line_width(cr, 1);
    for (double db = f.axis.floor; db <= f.axis.ceiling; db += f.axis.step) {
        cairo_move_to(cr, f.left, f.Y(db));
        cairo_line_to(cr, f.left + f.width, f.Y(db));
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, f.left, f.top, f.width, f.height);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 11);
    for (double db = f.axis.floor; db <= f.axis.ceiling; db += f.axis.step)
        Text(cr, f.left - 6, f.Y(db) + 4, Rounded(db), 1.0);
    const double step = TimeStep(f.seconds);
    for (double t = std::ceil(startSeconds / step - 1e-9) * step + 0.0; t <= startSeconds + f.seconds + 1e-9; t += step)
        Text(cr, f.X(t - startSeconds), f.top + f.height + 15, Rounded(t), 0.5);
    Text(cr, f.left + f.width / 2, f.top + f.height + 31, "time (s)", 0.5);
    Text(cr, f.left + 8, f.top + 15, label, 0.0);
    cairo_save(cr);
    cairo_move_to(cr, 16, f.top + f.height / 2 + 10);
    cairo_rotate(cr, -std::numbers::pi / 2);
    cairo_show_text(cr, "dB");
    cairo_restore(cr);
}

// Runs of neighbouring columns that hold points, each drawn on its own.
template <typename Draw>
void ForEachRun(const std::vector<ColumnBand>& bands, Draw draw) {
    for (std::size_t c = 0; c < bands.size();) {
        if (bands[c].low > bands[c].high) {
            ++c;
            continue;
        }
        std::size_t end = c;
        while (end < bands.size() && bands[end].low <= bands[end].high) ++end;
        draw(c, end);
        c = end;
    }
}

// At least a line's width high, so that a steady envelope still shows.
constexpr double kThinnestBand = 1.5;

double BandTop(const Frame& f, const ColumnBand& band) {
    return std::min(f.Y(Db(band.high)), f.Y(Db(band.low)) - kThinnestBand);
}

void FillBands(cairo_t* cr, const Frame& f, const std::vector<ColumnBand>& bands, Rgb colour) {
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    ForEachRun(bands, [&](std::size_t first, std::size_t end) {
        cairo_new_path(cr);
        for (std::size_t c = first; c < end; ++c) cairo_line_to(cr, f.left + double(c), BandTop(f, bands[c]));
        cairo_line_to(cr, f.left + double(end), BandTop(f, bands[end - 1]));
        for (std::size_t c = end; c-- > first;) {
            cairo_line_to(cr, f.left + double(c + 1), f.Y(Db(bands[c].low)));
            cairo_line_to(cr, f.left + double(c), f.Y(Db(bands[c].low)));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    });
}

// The band's upper and lower edges, drawn over what lies beneath, crisp
// pixels rather than a blur into it.
void OutlineBands(cairo_t* cr, const Frame& f, const std::vector<ColumnBand>& bands, Rgb colour) {
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr, 1);
    for (const bool upper : {true, false})
        ForEachRun(bands, [&](std::size_t first, std::size_t end) {
            cairo_new_path(cr);
            for (std::size_t c = first; c < end; ++c) {
                const double y = upper ? BandTop(f, bands[c]) : f.Y(Db(bands[c].low));
                cairo_line_to(cr, f.left + double(c) + 0.5, y);
            }
            cairo_stroke(cr);
        });
    cairo_restore(cr);
}

// Two points per pixel column; a faster oscillator shows as a filled band.
void DrawGain(cairo_t* cr, const Frame& f, double startSeconds, const OscillatorGain& gain) {
    cairo_set_source_rgb(cr, kGainColour.r, kGainColour.g, kGainColour.b);
    cairo_set_line_width(cr, 1.5);
    const int columns = static_cast<int>(f.width) * 2;
    for (int i = 0; i <= columns; ++i) {
        const double t = f.seconds * i / columns;
        const double x = f.X(t), y = f.Y(Db(gain.GainAt(startSeconds + t)));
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

// The dB range of everything drawn: both envelopes and the gains.
DbAxis AxisOf(const PlotData& data, const std::vector<std::vector<ColumnBand>>& bands) {
    double lowest = std::numeric_limits<double>::infinity(), highest = kSilentDb;
    for (const auto& channel : bands)
        for (const ColumnBand& band : channel)
            if (band.low <= band.high) {
                lowest = std::min(lowest, Db(band.low));
                highest = std::max(highest, Db(band.high));
            }
    for (const OscillatorGain& gain : data.gains) highest = std::max(highest, Db(gain.volume + gain.dry));
    return AxisFor(std::min(lowest, highest), highest);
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

std::vector<std::string> TitleLines(cairo_t* cr, const PlotData& data) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    return FitTitle(data.source, data.parameters, kWidth - kLeft - kRight, [cr](const std::string& text) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        return extents.x_advance;
    });
}

void Draw(cairo_t* cr, const PlotData& data, const std::vector<std::string>& title) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 12);
    for (std::size_t line = 0; line < title.size(); ++line)
        Text(cr, kWidth / 2.0, kTitleTop + kTitleLineHeight * double(line), title[line], 0.5);
    const double legend = kTitleTop + kTitleLineHeight * double(title.size() - 1) + kLegendGap;
    DrawLegend(cr, kLeft, legend);
    const double chartsTop = legend + kTitleBottom;
    const double seconds = double(data.frames) / data.sampleRate;
    const double windowSeconds = double(data.windowFrames) / data.sampleRate;
    const auto columns = static_cast<std::size_t>(kWidth - kLeft - kRight);
    const std::size_t channels = data.input.channels.size();
    std::vector<std::vector<ColumnBand>> inputs, outputs;
    for (std::size_t c = 0; c < channels; ++c) {
        inputs.push_back(ColumnBands(data.input, c, windowSeconds, seconds, columns));
        outputs.push_back(ColumnBands(data.output, c, windowSeconds, seconds, columns));
    }
    std::vector<std::vector<ColumnBand>> all = inputs;
    all.insert(all.end(), outputs.begin(), outputs.end());
    const DbAxis axis = AxisOf(data, all);
    const char* names[] = {"left", "right"};
    for (std::size_t c = 0; c < channels; ++c) {
        const Frame frame{kLeft, chartsTop + kChannelHeight * double(c) + kTop, kWidth - kLeft - kRight,
                          kChannelHeight - kTop - kBottom, seconds, axis};
        DrawAxes(cr, frame, data.startSeconds, channels == 1 ? "mono" : names[c]);
        FillBands(cr, frame, inputs[c], kInputFill);
        FillBands(cr, frame, outputs[c], kOutputColour);
        OutlineBands(cr, frame, inputs[c], kInputColour);
        DrawGain(cr, frame, data.startSeconds, data.gains[c]);
    }
}

int PictureHeight(std::size_t titleLines, std::size_t channels) {
    return static_cast<int>(kTitleTop + kTitleLineHeight * double(titleLines - 1) + kLegendGap + kTitleBottom) +
           kChannelHeight * static_cast<int>(channels);
}

Surface MakeSurface(PictureType type, int height, std::string& bytes) {
    switch (type) {
        case PictureType::Svg:
            return Surface(cairo_svg_surface_create_for_stream(AppendBytes, &bytes, kWidth, height),
                           cairo_surface_destroy);
        case PictureType::Pdf:
            return Surface(cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, kWidth, height),
                           cairo_surface_destroy);
        case PictureType::Png:
            break;
    }
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height), cairo_surface_destroy);
}

void ThrowUnlessDrawn(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS)
        throw HostError(std::string("cannot draw the plot: ") + cairo_status_to_string(status));
}

}  // namespace

std::string EnvelopePlot(const PlotData& data, PictureType type) {
    const FontCachesReleased released;  // after the surfaces and the contexts are gone
    std::vector<std::string> title;
    {
        // The title's lines set the picture's height, so they are measured first.
        const Surface measuring(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1), cairo_surface_destroy);
        const Context context(cairo_create(measuring.get()), cairo_destroy);
        title = TitleLines(context.get(), data);
    }
    std::string bytes;
    const Surface surface = MakeSurface(type, PictureHeight(title.size(), data.input.channels.size()), bytes);
    {
        const Context context(cairo_create(surface.get()), cairo_destroy);
        Draw(context.get(), data, title);
        ThrowUnlessDrawn(cairo_status(context.get()));
    }
    if (type == PictureType::Png) ThrowUnlessDrawn(cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &bytes));
    cairo_surface_finish(surface.get());
    ThrowUnlessDrawn(cairo_surface_status(surface.get()));
    return bytes;
}
