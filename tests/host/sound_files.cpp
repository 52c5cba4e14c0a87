#include "tests/host/sound_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFileHandle = std::unique_ptr<SNDFILE, SoundFileCloser>;

SoundFileHandle Open(const std::string& path, int mode, SF_INFO& info) {
    SoundFileHandle file(sf_open(path.c_str(), mode, &info));
    if (!file) throw std::runtime_error(path + ": " + sf_strerror(nullptr));
    return file;
}

}  // namespace

Sound Noise(int channels, int sampleRate, sf_count_t frames, float peak) {
    Sound sound{channels, sampleRate, std::vector<float>(static_cast<std::size_t>(frames * channels))};
    uint32_t state = 0x2545F491u;
    for (float& sample : sound.samples) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        sample = peak * static_cast<float>(static_cast<double>(state) / 2147483648.0 - 1.0);
    }
    return sound;
}

void WriteSound(const std::string& path, const Sound& sound, int format) {
    SF_INFO info{};
    info.channels = sound.channels;
    info.samplerate = sound.sampleRate;
    info.format = format;
    SoundFileHandle file = Open(path, SFM_WRITE, info);
    if (sf_writef_float(file.get(), sound.samples.data(), sound.frames()) != sound.frames())
        throw std::runtime_error(path + ": short write");
}

SoundOnDisk ReadSound(const std::string& path) {
    SF_INFO info{};
    SoundFileHandle file = Open(path, SFM_READ, info);
    // To the end: a stream's header (FLAC's, WAV's) may not know the length,
    // and an MP3's without its info frame only estimates it.
    Sound sound{info.channels, info.samplerate, {}};
    std::vector<float> chunk(static_cast<std::size_t>(4096 * info.channels));
    for (sf_count_t got; (got = sf_readf_float(file.get(), chunk.data(), 4096)) > 0;)
        sound.samples.insert(sound.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    const bool lengthKnown = info.frames != SF_COUNT_MAX && (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG;
    if (lengthKnown && sound.frames() != info.frames) throw std::runtime_error(path + ": short read");
    return {info.format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), sound};
}

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::set<std::string> Changed(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : before)
        if (!after.contains(name) || after.at(name) != bytes) names.insert(name);
    for (const auto& [name, bytes] : after)
        if (!before.contains(name)) names.insert(name);
    return names;
}

void WriteText(const std::string& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file) throw std::runtime_error("cannot write " + path);
}

