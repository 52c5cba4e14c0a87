#include "host/interrupt_cleanup.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <ctime>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

// Read by the signal handler, which may only make async-signal-safe calls.
std::array<std::atomic<const char*>, kMaxStagedAtOnce> stagedNames{};
std::atomic<int> progressLineFd{-1};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void CleanUp() noexcept {
    const int fd = progressLineFd.exchange(-1);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, "\n", 1);
    }
    for (std::atomic<const char*>& name : stagedNames)
        if (const char* path = name.exchange(nullptr)) unlink(path);
}

[[noreturn]] void DieOf(int signal) noexcept {
    std::signal(signal, SIG_DFL);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, signal);
    pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
    std::raise(signal);
    _exit(128 + signal);  // only if the signal was caught again after all
}

extern "C" void CleanUpAndDie(int signal) {
    CleanUp();
    DieOf(signal);
}

// The cleanup signals but those the user has chosen to ignore (as nohup
// does SIGHUP), which must neither end the run nor stop a commit.
sigset_t CleanupSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kCleanupSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaddset(&set, signal);
    }
    return set;
}

// Set by the batch's watcher as soon as it takes a signal, before it waits
// for the commits under way.
std::atomic<bool> signalTaken{false};

std::mutex installLock;
int installed = 0;
struct sigaction previous[std::size(kCleanupSignals)];

}  // namespace

CleanupOnSignals::CleanupOnSignals() {
    const std::lock_guard lock(installLock);
    if (installed++ > 0) return;
    struct sigaction action {};
    action.sa_handler = CleanUpAndDie;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        sigaction(kCleanupSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN) sigaction(kCleanupSignals[i], &action, nullptr);
    }
}

CleanupOnSignals::~CleanupOnSignals() {
    const std::lock_guard lock(installLock);
    if (--installed > 0) return;
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) sigaction(kCleanupSignals[i], &previous[i], nullptr);
}

std::shared_mutex& StagedRegistryLock() {
    static std::shared_mutex lock;
    return lock;
}

std::size_t RegisterStaged(const char* path) noexcept {
    for (std::size_t slot = 0; slot < kMaxStagedAtOnce; ++slot) {
        const char* empty = nullptr;
        if (stagedNames[slot].compare_exchange_strong(empty, path)) return slot;
    }
    return kMaxStagedAtOnce;
}

void UnregisterStaged(std::size_t slot) noexcept {
    if (slot < kMaxStagedAtOnce) stagedNames[slot].store(nullptr);
}

void SetOpenProgressLine(int fd) noexcept { progressLineFd.store(fd); }

struct SignalsToWatcher::State {
    sigset_t previousMask;
    std::atomic<bool> done{false};
    std::thread watcher;
};

SignalsToWatcher::SignalsToWatcher() : state_(std::make_unique<State>()) {
    const sigset_t signals = CleanupSignalSet();
    pthread_sigmask(SIG_BLOCK, &signals, &state_->previousMask);
    state_->watcher = std::thread([state = state_.get(), signals] {
        constexpr timespec kPoll{0, 5'000'000};  // how soon the watcher sees the batch end
        while (!state->done.load()) {
            const int signal = sigtimedwait(&signals, nullptr, &kPoll);
            if (signal < 0) continue;
            signalTaken.store(true);
            const std::lock_guard lock(StagedRegistryLock());
            CleanUp();
            DieOf(signal);
        }
    });
}

SignalsToWatcher::~SignalsToWatcher() {
    state_->done.store(true);
    state_->watcher.join();
    pthread_sigmask(SIG_SETMASK, &state_->previousMask, nullptr);
}

CleanupSignalsHeld::CleanupSignalsHeld() {
    const sigset_t held = CleanupSignalSet();
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool EndingOnSignal() noexcept {
    if (signalTaken.load()) return true;
    const sigset_t watched = CleanupSignalSet();
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    for (const int signal : kCleanupSignals)
        if (sigismember(&watched, signal) == 1 && sigismember(&pending, signal) == 1) return true;
    return false;
}
