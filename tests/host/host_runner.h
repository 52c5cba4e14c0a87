// Runs the built tremolo-host as a child process, as a user would.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct HostRun {
    int exitCode = -1;  // -1 when a signal ended the run
    int signal = 0;     // the signal that ended it, if one did
    long peakKib = 0;   // the most memory it held at once (its largest resident set)
    std::string out;
    std::string err;
};

// Any program, by its path, in the test's working folder, with the test's
// environment and `environment`'s "NAME=value" entries in place.
HostRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {});

// The same in the background, reading `inFd` and writing both streams to
// `outFd`; the caller waits for the returned process.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, int inFd, int outFd);

// The built tremolo-host, in `folder` when one is given, else in the test's
// own working folder.
HostRun RunHost(const std::vector<std::string>& arguments, const std::string& folder = "");

// With stderr on a pseudo-terminal; `err` holds what the terminal received.
// A signalOnProgress is sent to the host once its progress line shows.
HostRun RunHostOnTerminal(const std::vector<std::string>& arguments, int signalOnProgress = 0);

std::vector<std::string> Lines(const std::string& text);
