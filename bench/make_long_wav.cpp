// Writes a long stereo 32-bit float WAV for timing the host:
//   make-long-wav OUT.wav SECONDS
// Two slowly beating tones, different on each channel, well inside full scale.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr double kPi = 3.141592653589793;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-long-wav OUT.wav SECONDS\n");
        return 2;
    }
    const long seconds = std::strtol(argv[2], nullptr, 10);
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (file == nullptr || seconds < 1) {
        std::fprintf(stderr, "make-long-wav: cannot write %s: %s\n", argv[1], sf_strerror(file));
        return 1;
    }
    std::vector<float> second(static_cast<std::size_t>(kSampleRate) * kChannels);
    for (long s = 0; s < seconds; ++s) {
        for (int j = 0; j < kSampleRate; ++j) {
            const double t = s + double(j) / kSampleRate;
            second[2 * j] = static_cast<float>(0.4 * std::sin(2 * kPi * 220.0 * t) + 0.2 * std::sin(2 * kPi * 221.5 * t));
            second[2 * j + 1] = static_cast<float>(0.4 * std::sin(2 * kPi * 330.0 * t) + 0.2 * std::sin(2 * kPi * 331.5 * t));
        }
        if (sf_writef_float(file, second.data(), kSampleRate) != kSampleRate) {
            std::fprintf(stderr, "make-long-wav: cannot write %s: %s\n", argv[1], sf_strerror(file));
            sf_close(file);
            return 1;
        }
    }
    return sf_close(file) == 0 ? 0 : 1;
}
