#include "host/staged_output.h"

#include <filesystem>
#include <shared_mutex>

#include "host/file_identity.h"
#include "host/host_error.h"

namespace fs = std::filesystem;

void RefuseSameFile(const std::string& input, const std::string& output) {
    if (NameOneFile(IdentityOf(input), IdentityOf(output)))
        throw HostError(output + " is the input file; choose another output");
}

// The cleanup signals wait while files are made or renamed whose names the
// cleanup cannot know yet, or no longer: delivered afterwards, they find the
// staged file's name up to date.
StagedOutput::StagedOutput(const std::string& finalPath) : file_(finalPath, FileReplacement::Lock::ForCommit) {
    std::error_code error;
    if (fs::is_directory(finalPath, error)) throw HostError(finalPath + " is a folder; name an output file");
    const CleanupSignalsHeld held;
    const std::shared_lock registry(StagedRegistryLock());
    if (!file_.Begin()) throw HostError(file_.error());
    if (!file_.stagedName().empty()) registered_ = RegisterStaged(file_.stagedName().c_str());
}

StagedOutput::~StagedOutput() { UnregisterStaged(registered_); }

// A signal during the commit ends the run after it, the output in place or
// (the commit failed) removed; one that came before it stops it, and the
// staged file goes as the run ends.
void StagedOutput::Commit() {
    bool committed = false;
    bool stopped = false;
    {
        const CleanupSignalsHeld held;
        const std::shared_lock registry(StagedRegistryLock());
        stopped = EndingOnSignal();
        if (!stopped) {
            committed = file_.Commit();
            UnregisterStaged(registered_);
            registered_ = kMaxStagedAtOnce;
        }
    }
    if (stopped) throw HostError("stopped by a signal before the output was replaced");
    if (!committed) throw HostError(file_.error());
}

void ReplaceOrThrow(FileReplacement& file, std::string_view bytes) {
    if (!ReplaceFileContents(file, bytes)) throw HostError(file.error());
}
