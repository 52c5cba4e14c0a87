#include "host/staged_output.h"

#include <unistd.h>

#include <filesystem>

#include "host/host_error.h"

namespace fs = std::filesystem;

namespace {

// Read by the signal handler, which may only make async-signal-safe calls.
tremolo::platform::NamesToRemove pendingNames;

extern "C" void RemoveStagedAndDie(int signal) {
    if (const char* path = pendingNames.staged.load()) unlink(path);
    if (const char* path = pendingNames.lockFile.load()) unlink(path);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void RefuseSameFile(const std::string& input, const std::string& output) {
    std::error_code error;
    if (fs::equivalent(input, output, error)) throw HostError(output + " is the input file; choose another output");
}

StagedOutput::StagedOutput(const std::string& finalPath)
    : file_(finalPath, FileReplacement::Lock::ForCommit, &pendingNames) {
    std::error_code error;
    if (fs::is_directory(finalPath, error)) throw HostError(finalPath + " is a folder; name an output file");
    InstallCleanupOnSignals();
    if (!file_.Begin()) {
        RestoreSignals();
        throw HostError(file_.error());
    }
}

StagedOutput::~StagedOutput() { RestoreSignals(); }

void StagedOutput::Commit() {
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
