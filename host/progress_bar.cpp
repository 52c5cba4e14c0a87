#include "host/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Shorter files finish before a bar would be any use.
constexpr int64_t kMinimumSeconds = 5;
constexpr std::size_t kBarWidth = 40;

bool WorthShowing(int64_t totalFrames, int sampleRate) {
    return isatty(STDERR_FILENO) == 1 && totalFrames > kMinimumSeconds * sampleRate;
}

}  // namespace

ProgressBar::ProgressBar(int64_t totalFrames, int sampleRate)
    : shown_(WorthShowing(totalFrames, sampleRate)), total_(static_cast<uint64_t>(std::max<int64_t>(totalFrames, 1))) {}

ProgressBar::~ProgressBar() {
    if (drawnPercent_ >= 0) std::fputc('\n', stderr);
}

void ProgressBar::Advance(uint64_t frames) {
    if (!shown_) return;
    done_ += frames;
    // Redrawn only when the figure changes: a small --block would otherwise
    // flood the terminal.
    const int percent = static_cast<int>(std::min<uint64_t>(done_ * 100 / total_, 100));
    if (percent != drawnPercent_) Draw(percent);
    drawnPercent_ = percent;
}

void ProgressBar::Draw(int percent) const {
    const std::size_t filled = static_cast<std::size_t>(percent) * kBarWidth / 100;
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
    std::fprintf(stderr, "\rprocessing [%s] %3d%%", bar.c_str(), percent);
    std::fflush(stderr);
}
