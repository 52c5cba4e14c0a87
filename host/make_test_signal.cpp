// Writes the bundled test signal (examples/test-signal.wav): a plucked A major
// chord, three seconds of 16-bit stereo at 44.1 kHz. Sustained tones with a
// slow decay make the tremolo's pulsing easy to hear.
//   make-test-signal OUT.wav
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;
constexpr int kSeconds = 3;
constexpr double kPi = 3.141592653589793;

struct Partial {
    double frequency;
    double level;
    double pan;  // 0 left .. 1 right
};

// A2, C#4, E4, A4, E5, spread across the stereo field. Peaks stay near -4 dBFS,
// so even the effect's boost of up to 1.3 does not clip.
constexpr std::array<Partial, 5> kChord{{
    {110.00, 0.50, 0.5},
    {277.18, 0.34, 0.2},
    {329.63, 0.34, 0.8},
    {440.00, 0.26, 0.35},
    {659.26, 0.17, 0.65},
}};

// A short attack, so the start does not click, then an exponential decay.
double Envelope(double t) {
    constexpr double kAttack = 0.01;
    return std::min(t / kAttack, 1.0) * std::exp(-0.6 * t);
}

std::vector<float> RenderChord() {
    std::vector<float> frames(2 * kSampleRate * kSeconds);
    for (std::size_t n = 0; n < frames.size() / 2; ++n) {
        const double t = static_cast<double>(n) / kSampleRate;
        for (const Partial& p : kChord) {
            const double s = p.level * Envelope(t) * std::sin(2.0 * kPi * p.frequency * t);
            frames[2 * n] += static_cast<float>(s * (1.0 - p.pan));
            frames[2 * n + 1] += static_cast<float>(s * p.pan);
        }
    }
    return frames;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-test-signal OUT.wav\n");
        return 2;
    }
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "make-test-signal: %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    const std::vector<float> frames = RenderChord();
    const sf_count_t count = static_cast<sf_count_t>(frames.size() / 2);
    const bool written = sf_writef_float(file, frames.data(), count) == count;
    if (sf_close(file) != 0 || !written) {
        std::fprintf(stderr, "make-test-signal: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
