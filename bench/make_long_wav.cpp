// Writes a long stereo 32-bit float (or 16-bit) WAV for timing the host:
//   make-long-wav OUT.wav SECONDS [pcm16]
// Two slowly beating tones, different on each channel, well inside full scale.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr double kPi = 3.141592653589793;

}  // namespace

int main(int argc, char** argv) {
    const bool pcm16 = argc == 4 && std::string_view(argv[3]) == "pcm16";
    if (argc != 3 && !pcm16) {
        std::fprintf(stderr, "usage: make-long-wav OUT.wav SECONDS [pcm16]\n");
        return 2;
    }
    const long seconds = std::strtol(argv[2], nullptr, 10);
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | (pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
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
