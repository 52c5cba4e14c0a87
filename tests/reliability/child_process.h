// Programs run as child processes, as a user or a script runs them.
#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1;  // -1 when a signal ended it
    std::string err;
};

// In a child process: becomes the program (arguments[0] is its path), with
// its output discarded but for the descriptor `kept`.
[[noreturn]] void ExecQuietly(const std::vector<std::string>& arguments, int kept = -1);

// Runs the program to its end and collects its error output. With a
// file-size limit every file it writes stops growing there, as on a full
// disk; SIGXFSZ is ignored, so its writes fail with EFBIG.
ProgramRun RunProgram(const std::vector<std::string>& arguments, std::optional<rlim_t> fileSizeLimit = std::nullopt);
