// The picture of what the effect did: per channel, the input's and the
// output's envelope (RMS over short windows) against time, with the
// oscillator's gain drawn over them, in dB.
#pragma once

#include <cstddef>
#include <string>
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
    EnvelopeMeter(std::size_t channels, std::size_t windowFrames);

    void Add(const float* const* channels, std::size_t frames) noexcept;

    // The envelope so far, the last, partial window included.
    Envelope Points() const;
    std::size_t windowFrames() const { return windowFrames_; }

private:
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
    std::string title;
    double sampleRate;
    std::size_t frames;
    Envelope input, output;
    std::size_t windowFrames;
    std::vector<OscillatorGain> gains;  // per channel
};

// The picture as PNG bytes. Throws HostError when cairo fails.
std::string EnvelopePlotPng(const PlotData& data);
