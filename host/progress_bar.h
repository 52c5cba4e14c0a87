// A progress bar on stderr for runs long enough to wait on, with the speed
// (times real time) and the time left. It stays silent
// when stderr is not a terminal, so logs and pipes get no control characters.
// The files of a batch advance one bar from their threads at once; a signal
// that ends the run ends the bar's line first.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "host/interrupt_cleanup.h"

class ProgressBar {
public:
    // `wanted` false (--quiet) keeps it silent on a terminal too.
    ProgressBar(int64_t totalFrames, int sampleRate, bool wanted = true);
    // One file of a batch: never drawn itself, it advances the batch's bar
    // by its frames at the batch's rate.
    ProgressBar(ProgressBar& batch, int64_t totalFrames, int sampleRate);
    // Ends the bar's line so whatever follows starts on a fresh one.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // From any thread.
    void Advance(uint64_t frames);
    // A whole line on stderr, from any thread: above the bar when it shows.
    void Say(const std::string& line);

private:
    void Draw(int percent, uint64_t done) const;
    std::string SpeedText(uint64_t done) const;

    bool shown_;
    uint64_t total_;
    int sampleRate_;
    std::chrono::steady_clock::time_point started_;
    std::optional<CleanupOnSignals> cleanup_;  // while shown
    ProgressBar* batch_ = nullptr;
    uint64_t forwarded_ = 0;  // to the batch, in its frames
    std::atomic<uint64_t> done_{0};
    std::atomic<int> drawnPercent_{-1};
    std::mutex drawing_;
};
