#include "host/staged_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/host_error.h"

namespace fs = std::filesystem;

namespace {

// Read by the signal handler, which may only make async-signal-safe calls.
std::atomic<const char*> pendingTemp{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void RemoveTempAndDie(int signal) {
    if (const char* path = pendingTemp.load()) unlink(path);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string TempTemplate(const std::string& finalPath) {
    const fs::path path(finalPath);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    return (folder / ("." + path.filename().string() + ".XXXXXX")).string();
}

// mkstemp makes the file private; the output gets the mode any new file would.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void RefuseSameFile(const std::string& input, const std::string& output) {
    std::error_code error;
    if (fs::equivalent(input, output, error)) throw HostError(output + " is the input file; choose another output");
}

StagedOutput::StagedOutput(std::string finalPath) : finalPath_(std::move(finalPath)) {
    std::error_code error;
    if (fs::is_directory(finalPath_, error)) throw HostError(finalPath_ + " is a folder; name an output file");
    tempPath_ = TempTemplate(finalPath_);
    InstallCleanupOnSignals();
    fd_ = mkstemp(tempPath_.data());
    if (fd_ < 0) {
        RestoreSignals();
        throw HostError(SystemError("cannot create a file beside " + finalPath_));
    }
    pendingTemp.store(tempPath_.c_str());
    fchmod(fd_, NewFileMode());
}

StagedOutput::~StagedOutput() {
    if (!committed_) {
        pendingTemp.store(nullptr);
        unlink(tempPath_.c_str());
    }
    if (fd_ >= 0) close(fd_);
    RestoreSignals();
}

void StagedOutput::Commit() {
    if (fsync(fd_) != 0) throw HostError(SystemError("cannot write " + finalPath_));
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) throw HostError(SystemError("cannot write " + finalPath_));
    if (rename(tempPath_.c_str(), finalPath_.c_str()) != 0)
        throw HostError(SystemError("cannot replace " + finalPath_));
    pendingTemp.store(nullptr);
    committed_ = true;
}

// A signal the user has chosen to ignore (as under nohup) stays ignored.
void StagedOutput::InstallCleanupOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveTempAndDie;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
        sigaction(kCleanupSignals[i], nullptr, &previous_[i]);
        if (previous_[i].sa_handler != SIG_IGN) sigaction(kCleanupSignals[i], &action, nullptr);
    }
}

void StagedOutput::RestoreSignals() {
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) sigaction(kCleanupSignals[i], &previous_[i], nullptr);
}

// The new content keeps the old file's permissions: a preset file kept
// private stays private.
void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    StagedOutput staged(path);
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0) fchmod(staged.fd(), existing.st_mode & 07777);
    while (!bytes.empty()) {
        const ssize_t written = write(staged.fd(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw HostError(SystemError("cannot write " + path));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    staged.Commit();
}
