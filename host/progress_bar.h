// A progress bar on stderr for runs long enough to wait on, with the speed
// (times real time) and the time left. It stays silent
// when stderr is not a terminal, so logs and pipes get no control characters.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class ProgressBar {
public:
    // `wanted` false (--quiet) keeps it silent on a terminal too.
    ProgressBar(int64_t totalFrames, int sampleRate, bool wanted = true);
    // Ends the bar's line so whatever follows starts on a fresh one.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Advance(uint64_t frames);

private:
    void Draw(int percent) const;
    std::string SpeedText() const;

    bool shown_;
    uint64_t total_;
    int sampleRate_;
    std::chrono::steady_clock::time_point started_;
    uint64_t done_ = 0;
    int drawnPercent_ = -1;
};
