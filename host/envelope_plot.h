// The picture of what the effect did: per channel, the input's and the
// output's envelope (RMS over short windows) against time, with the
// oscillator's gain drawn over them, in dB. Each pixel column shows the
// lowest and highest RMS within it, so a long file stays readable; the
// input's band is outlined over the output's, so neither hides the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The most points each envelope keeps, past which neighbours merge in pairs:
// at least two per pixel column of the picture, whatever the file's length.
inline constexpr std::size_t kMaxEnvelopePoints = 4096;

// One stretch of an envelope: a window, or neighbouring windows merged, by
// the RMS of its first and its last window and the lowest and highest.
struct EnvelopePoint {
    double first, last, low, high;
};

// Each channel's points, of windowsPerPoint windows each (the last point
// may hold fewer: windowsInLast).
struct Envelope {
    std::vector<std::vector<EnvelopePoint>> channels;
    std::size_t windowsPerPoint = 1;
    std::size_t windowsInLast = 0;
};

// RMS over consecutive windows of a fixed number of frames, fed block by
// block. All its memory is taken when it is made, so that Add, on the
// reader's thread, never allocates: once an envelope has
// kMaxEnvelopePoints points, neighbours merge in pairs.
class EnvelopeMeter {
public:
    // Only the frames from firstFrame to endFrame are measured, the windows
    // counted from firstFrame.
    EnvelopeMeter(std::size_t channels, std::size_t windowFrames, uint64_t firstFrame = 0,
                  uint64_t endFrame = std::numeric_limits<uint64_t>::max());

    void Add(const float* const* channels, std::size_t frames) noexcept;

    // The envelope so far, the last, partial window included.
    Envelope Points() const;
    std::size_t windowFrames() const { return windowFrames_; }

private:
    void AddWithin(const float* const* channels, std::size_t offset, std::size_t frames) noexcept;

    struct Curves {
        std::vector<std::vector<EnvelopePoint>> channels;  // each kMaxEnvelopePoints long, `used` of them in use
        std::size_t used = 0;
        std::size_t windowsPerPoint = 1;
        std::size_t windowsInLast = 0;
        // One more window, with its RMS in each channel.
        void Take(const std::vector<double>& sums, std::size_t frames) noexcept;
        void MergePairs() noexcept;
    };

    std::size_t windowFrames_;
    uint64_t firstFrame_, endFrame_;
    uint64_t position_ = 0;  // of the next frame Add is given
    std::vector<double> sums_;  // of squares, per channel, in the window under way
    std::size_t framesInWindow_ = 0;
    Curves curves_;
};

// One channel's oscillator as the record sets it.
struct OscillatorGain {
    double frequency;  // Hz
    double volume;     // share of the modulated signal
    double dry;        // share of the input added, 0 when muted
    double GainAt(double seconds) const;
};

struct PlotData {
    std::string source;                   // the input's file name
    std::vector<std::string> parameters;  // "DryOut 50 %", ...
    double sampleRate;
    double startSeconds;  // where the envelopes' first window starts
    std::size_t frames;   // that the envelopes span
    Envelope input, output;
    std::size_t windowFrames;
    std::vector<OscillatorGain> gains;  // per channel
};

// The file types a picture is written as, by its name's extension.
enum class PictureType { Png, Svg, Pdf };
// Null for a name whose extension names none of them; a name without an
// extension (a FIFO, a device) is PNG.
const PictureType* PictureTypeOfName(std::string_view path);
inline constexpr std::string_view kPictureExtensions = ".png, .svg or .pdf";

// The picture's bytes in the type. Throws HostError when cairo fails.
std::string EnvelopePlot(const PlotData& data, PictureType type);

// The parts of the plot worked out apart from cairo.

// The lowest and highest RMS of an envelope's points within each of
// `columns` columns spanning `seconds` from the first window's start; a
// point counts in every column that its windows overlap. A column without
// a point has low > high.
struct ColumnBand {
    double low, high;
};
std::vector<ColumnBand> ColumnBands(const Envelope& envelope, std::size_t channel, double windowSeconds,
                                    double seconds, std::size_t columns);

// The dB axis for values from lowestDb to highestDb: whole steps of 6 dB
// around them, at most 72 dB deep and at least 12.
struct DbAxis {
    double floor, ceiling, step;
};
DbAxis AxisFor(double lowestDb, double highestDb);

// The title's lines within `width` by `measure`: the file's name (shortened
// in its middle when it alone is too wide), then the parameters, wrapped
// between them.
std::vector<std::string> FitTitle(const std::string& source, const std::vector<std::string>& parameters, double width,
                                  const std::function<double(const std::string&)>& measure);
