// Sound files and folders that the end-to-end tests make and inspect.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Interleaved float samples with their layout.
struct Sound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;

    sf_count_t frames() const { return static_cast<sf_count_t>(samples.size()) / channels; }
};

// Repeatable white noise within [-peak, peak], different in every channel.
Sound Noise(int channels, int sampleRate, sf_count_t frames, float peak);

// `format` is libsndfile's file type and sample format.
void WriteSound(const std::string& path, const Sound& sound, int format);

struct SoundOnDisk {
    int format;  // file type and sample format, without endianness
    Sound sound;
};
SoundOnDisk ReadSound(const std::string& path);

std::string FileBytes(const std::string& path);
void WriteText(const std::string& path, std::string_view text);

// A fresh folder, removed with everything in it at scope exit.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string operator/(std::string_view name) const;
    // Names directly inside, hidden ones included.
    std::set<std::string> Entries() const;
    // Each of those with its bytes; a folder's are empty.
    std::map<std::string, std::string> Contents() const;

private:
    std::string path_;
};
