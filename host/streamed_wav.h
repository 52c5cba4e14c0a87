// A WAV header for a stream whose length is unknown when it starts, as
// streaming tools write to pipes and read from them: the RIFF and data sizes
// are 2^32 - 1, and the samples follow to the end of the stream.
#pragma once

#include <span>
#include <string>

// The sample format the header can announce: linear PCM and float as given,
// any other as 24-bit PCM.
int StreamedWavSubtype(int subtype);

// A tag by libsndfile's string id (SF_STR_TITLE, ...).
struct WavTag {
    int id;
    std::string text;
};

// The bytes before the samples, with the tags a WAV's INFO list holds (the
// others are left out); subtype as StreamedWavSubtype returns.
std::string StreamedWavHeader(int channels, int sampleRate, int subtype, std::span<const WavTag> tags);
