// What a signal that ends the run must still do, whichever thread it comes
// to: end the progress line on the terminal, so that the shell's prompt
// starts on a line of its own, and remove the named staged files, so that
// no partial output is left behind.
#pragma once

#include <csignal>
#include <cstddef>
#include <memory>
#include <shared_mutex>

inline constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
// As many outputs as a batch writes at once.
inline constexpr std::size_t kMaxStagedAtOnce = 256;

// While one lives the cleanup signals run the cleanup and then end the
// process as they would have; the first installs the handler, the last
// restores what was there. A signal the user has chosen to ignore (as under
// nohup) stays ignored.
class CleanupOnSignals {
public:
    CleanupOnSignals();
    ~CleanupOnSignals();
    CleanupOnSignals(const CleanupOnSignals&) = delete;
    CleanupOnSignals& operator=(const CleanupOnSignals&) = delete;
};

// Held shared while a staged file is made and registered, or committed and
// unregistered, and by the batch's watcher alone for its cleanup: that
// never misses a file made but not yet registered, nor cuts a commit short,
// while the outputs of a batch are made and committed side by side.
std::shared_mutex& StagedRegistryLock();

// A staged file's name, removed by the cleanup until it is unregistered;
// the name must live until then. Returns the slot to unregister, or
// kMaxStagedAtOnce when every slot is taken (more outputs than a batch
// writes at once, which the command line refuses).
std::size_t RegisterStaged(const char* path) noexcept;
void UnregisterStaged(std::size_t slot) noexcept;

// The descriptor on which a progress line is open, or -1 once it ends.
void SetOpenProgressLine(int fd) noexcept;

// The cleanup signals held in the calling thread, and so in the threads it
// then starts, where a thread of its own waits for them: it runs the
// cleanup under StagedRegistryLock and ends the process as the signal would
// have. For the batch, whose many threads make and commit files at once.
class SignalsToWatcher {
public:
    SignalsToWatcher();
    ~SignalsToWatcher();
    SignalsToWatcher(const SignalsToWatcher&) = delete;
    SignalsToWatcher& operator=(const SignalsToWatcher&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// True once a cleanup signal has come that will end the run: taken by the
// batch's watcher, or waiting while this thread holds the signals. A commit
// then does not begin, so that a file's outputs from before the signal are
// all there is. Call it while the signals are held.
bool EndingOnSignal() noexcept;

// The signals of kCleanupSignals held in this thread while one lives.
class CleanupSignalsHeld {
public:
    CleanupSignalsHeld();
    ~CleanupSignalsHeld();
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

private:
    sigset_t previous_;
};
