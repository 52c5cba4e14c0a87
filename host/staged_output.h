// Outputs (audio and rewritten preset files) are written under a temporary
// name in their own folder and take the final name only once complete, so a
// failed or interrupted run leaves neither a partial file nor a damaged
// earlier one.
#pragma once

#include <csignal>
#include <iterator>
#include <string>
#include <string_view>

// Throws HostError when both paths name one file (through links too), which
// would otherwise destroy the input while it is being read.
void RefuseSameFile(const std::string& input, const std::string& output);

class StagedOutput {
public:
    // Creates the temporary beside `finalPath`; throws HostError if it cannot.
    explicit StagedOutput(std::string finalPath);
    // Removes the temporary unless Commit succeeded.
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    int fd() const { return fd_; }

    // Flushes the temporary to disk and renames it over the final name.
    void Commit();

private:
    void InstallCleanupOnSignals();
    void RestoreSignals();

    static constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

    std::string finalPath_;
    std::string tempPath_;
    int fd_ = -1;
    bool committed_ = false;
    struct sigaction previous_[std::size(kCleanupSignals)];
};

// The whole of `bytes` as the new content of the file at path, staged as
// above, with the permissions the file had. Throws HostError naming the file
// when it cannot be written.
void ReplaceFileContents(const std::string& path, std::string_view bytes);
