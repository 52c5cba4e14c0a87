// A progress bar on stderr for runs long enough to wait on. It stays silent
// when stderr is not a terminal, so logs and pipes get no control characters.
#pragma once

#include <cstdint>

class ProgressBar {
public:
    ProgressBar(int64_t totalFrames, int sampleRate);
    // Ends the bar's line so whatever follows starts on a fresh one.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Advance(uint64_t frames);

private:
    void Draw(int percent) const;

    bool shown_;
    uint64_t total_;
    uint64_t done_ = 0;
    int drawnPercent_ = -1;
};
