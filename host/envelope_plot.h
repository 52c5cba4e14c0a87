// The picture of what the effect did: per channel, the input's and the
// output's envelope (RMS over short windows) against time, with the
// oscillator's gain drawn over them, in dB.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Sums of squares over consecutive windows of a fixed number of frames, fed
// block by block, so memory grows with the file's length in windows only.
class EnvelopeMeter {
public:
    EnvelopeMeter(std::size_t channels, std::size_t windowFrames);

    void Add(const float* const* channels, std::size_t frames);

    // RMS of each finished window (the last, partial one included), per channel.
    std::vector<std::vector<double>> Rms() const;
    std::size_t windowFrames() const { return windowFrames_; }

private:
    std::size_t windowFrames_;
    std::vector<std::vector<double>> sums_;  // per channel, per window
    std::size_t framesInLast_ = 0;           // in the last window of sums_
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
    std::vector<std::vector<double>> inputRms, outputRms;  // per channel
    std::size_t windowFrames;
    std::vector<OscillatorGain> gains;                      // per channel
};

// The picture as PNG bytes. Throws HostError when cairo fails.
std::string EnvelopePlotPng(const PlotData& data);
