#include "host/staged_output.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <span>

#include "host/file_identity.h"
#include "host/host_error.h"

namespace fs = std::filesystem;

namespace {

// Read by the signal handler, which may only make async-signal-safe calls.
std::atomic<const char*> pendingStaged{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void RemoveStagedAndDie(int signal) {
    if (const char* path = pendingStaged.load()) unlink(path);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void RefuseSameFile(const std::string& input, const std::string& output) {
    if (NameOneFile(IdentityOf(input), IdentityOf(output)))
        throw HostError(output + " is the input file; choose another output");
}

// The handler's signals waiting while files are made or renamed whose names
// it cannot know yet, or no longer: delivered afterwards, they find the
// staged file's name up to date.
class CleanupSignalsHeld {
public:
    explicit CleanupSignalsHeld(std::span<const int> signals) {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : signals) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

StagedOutput::StagedOutput(const std::string& finalPath) : file_(finalPath, FileReplacement::Lock::ForCommit) {
    std::error_code error;
    if (fs::is_directory(finalPath, error)) throw HostError(finalPath + " is a folder; name an output file");
    InstallCleanupOnSignals();
    const CleanupSignalsHeld held(kCleanupSignals);
    if (!file_.Begin()) {
        RestoreSignals();
        throw HostError(file_.error());
    }
    if (!file_.stagedName().empty()) pendingStaged.store(file_.stagedName().c_str());
}

StagedOutput::~StagedOutput() {
    pendingStaged.store(nullptr);
    RestoreSignals();
}

// A signal during the commit ends the run after it, the output in place or
// (the commit failed) removed.
void StagedOutput::Commit() {
    bool committed;
    {
        const CleanupSignalsHeld held(kCleanupSignals);
        committed = file_.Commit();
        pendingStaged.store(nullptr);
    }
    if (!committed) throw HostError(file_.error());
}

// A signal the user has chosen to ignore (as under nohup) stays ignored.
void StagedOutput::InstallCleanupOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveStagedAndDie;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        sigaction(kCleanupSignals[i], nullptr, &previous_[i]);
        if (previous_[i].sa_handler != SIG_IGN) sigaction(kCleanupSignals[i], &action, nullptr);
    }
}

void StagedOutput::RestoreSignals() {
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) sigaction(kCleanupSignals[i], &previous_[i], nullptr);
}

void ReplaceOrThrow(FileReplacement& file, std::string_view bytes) {
    if (!ReplaceFileContents(file, bytes)) throw HostError(file.error());
}
