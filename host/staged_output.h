// Outputs (audio and rewritten preset files) replace their files through
// the platform's one file replacement: staged beside the final target and
// renamed over it once complete, so a failed or interrupted run leaves
// neither a partial file nor a damaged earlier one; written in place when
// the output is a FIFO or a device.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/interrupt_cleanup.h"
#include "platform/portable/replace_file.h"

using tremolo::platform::FileReplacement;
using tremolo::platform::ReplaceFileContents;

// Throws HostError when both paths name one file (through links too), which
// would otherwise destroy the input while it is being read.
void RefuseSameFile(const std::string& input, const std::string& output);

// An output being written, locked only for its commit, so that a save of the
// same file need not wait for the whole run. A named staged file (where the
// file system has no unnamed ones) is removed when the run is stopped by a
// signal; one that comes during the commit ends the run once the commit is
// done, leaving the whole output or, if it failed, none.
class StagedOutput {
public:
    // Throws HostError naming the file if it cannot be written.
    explicit StagedOutput(const std::string& finalPath);
    // Removes what was staged unless Commit succeeded.
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    int fd() const { return file_.fd(); }

    // Makes the output the file's content; throws HostError if it cannot.
    void Commit();

private:
    FileReplacement file_;
    CleanupOnSignals cleanup_;
    std::size_t registered_ = kMaxStagedAtOnce;  // the staged name's slot; none yet
};

// The whole of `bytes` as the new content of the file that `file` locks.
// Throws HostError naming the file when it cannot be written; the file is
// then as it was.
void ReplaceOrThrow(FileReplacement& file, std::string_view bytes);
