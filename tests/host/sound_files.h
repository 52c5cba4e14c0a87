// Sound files and folders that the end-to-end tests make and inspect.
#pragma once

#include "tests/support/temp_folder.h"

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
// The names of a folder's entries (ScratchFolder::Contents) that were
// added, removed or rewritten, rather than their bytes.
std::set<std::string> Changed(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after);
void WriteText(const std::string& path, std::string_view text);

