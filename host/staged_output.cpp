#include "host/staged_output.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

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

StagedOutput::StagedOutput(const std::string& finalPath) : file_(finalPath) {
    std::error_code error;
    if (fs::is_directory(finalPath, error)) throw HostError(finalPath + " is a folder; name an output file");
    InstallCleanupOnSignals();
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

void StagedOutput::Commit() {
    pendingStaged.store(nullptr);
    if (!file_.Commit()) throw HostError(file_.error());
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
