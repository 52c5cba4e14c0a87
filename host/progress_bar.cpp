#include "host/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "host/host_messages.h"

namespace {

// Shorter files finish before a bar would be any use.
constexpr int64_t kMinimumSeconds = 5;
constexpr std::size_t kBarWidth = 40;

bool WorthShowing(int64_t totalFrames, int sampleRate) {
    return isatty(fileno(HostMessages())) == 1 && totalFrames > kMinimumSeconds * sampleRate;
}

}  // namespace

ProgressBar::ProgressBar(int64_t totalFrames, int sampleRate, bool wanted)
    : shown_(wanted && WorthShowing(totalFrames, sampleRate)),
      total_(static_cast<uint64_t>(std::max<int64_t>(totalFrames, 1))),
      sampleRate_(std::max(sampleRate, 1)),
      started_(std::chrono::steady_clock::now()) {
    if (shown_) cleanup_.emplace();
}

ProgressBar::ProgressBar(ProgressBar& batch, int64_t totalFrames, int sampleRate)
    : shown_(false),
      total_(static_cast<uint64_t>(std::max<int64_t>(totalFrames, 1))),
      sampleRate_(std::max(sampleRate, 1)),
      batch_(&batch) {}

ProgressBar::~ProgressBar() {
    if (drawnPercent_.load() < 0) return;
    SetOpenProgressLine(-1);
    std::fputc('\n', HostMessages());
}

void ProgressBar::Advance(uint64_t frames) {
    if (batch_ != nullptr) {
        const uint64_t done = done_.fetch_add(frames) + frames;
        const auto inBatch = static_cast<uint64_t>(double(done) * batch_->sampleRate_ / sampleRate_);
        batch_->Advance(inBatch - std::min(inBatch, forwarded_));
        forwarded_ = std::max(forwarded_, inBatch);
        return;
    }
    if (!shown_) return;
    const uint64_t done = done_.fetch_add(frames) + frames;
    // Redrawn only when the figure grows: a small --block would otherwise
    // flood the terminal.
    const int percent = static_cast<int>(std::min<uint64_t>(done * 100 / total_, 100));
    if (percent <= drawnPercent_.load()) return;
    const std::lock_guard lock(drawing_);
    if (percent <= drawnPercent_.load()) return;
    // Known to be open before it is, so that an interrupt as it appears
    // still ends it.
    SetOpenProgressLine(fileno(HostMessages()));
    Draw(percent, done);
    drawnPercent_.store(percent);
}

void ProgressBar::Say(const std::string& line) {
    const std::lock_guard lock(drawing_);
    const int drawn = drawnPercent_.load();
    std::fprintf(HostMessages(), "%s%s\n", drawn >= 0 ? "\r\033[K" : "", line.c_str());
    if (drawn >= 0) Draw(drawn, done_.load());
}

// Speed as seconds of sound per second of wall time, and the time left at
// that speed; both wait for a first measurable stretch.
std::string ProgressBar::SpeedText(uint64_t done) const {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    if (elapsed <= 0 || done == 0) return "";
    const double speed = double(done) / sampleRate_ / elapsed;
    const auto secondsLeft = static_cast<long>(double(total_ - std::min(done, total_)) / sampleRate_ / speed + 0.5);
    char text[64];
    std::snprintf(text, sizeof text, "  %.1fx real time, %ld:%02ld left", speed, secondsLeft / 60, secondsLeft % 60);
    return text;
}

void ProgressBar::Draw(int percent, uint64_t done) const {
    const std::size_t filled = static_cast<std::size_t>(percent) * kBarWidth / 100;
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
    std::fprintf(HostMessages(), "\rprocessing [%s] %3d%%%s\033[K", bar.c_str(), percent, SpeedText(done).c_str());
}
