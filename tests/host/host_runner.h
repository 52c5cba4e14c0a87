// Runs the built tremolo-host as a child process, as a user would.
#pragma once

#include <string>
#include <vector>

struct HostRun {
    int exitCode = -1;  // -1 when a signal ended the run
    int signal = 0;     // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// Any program, by its path, with the test's environment; in `folder` when
// one is given, else in the test's own working folder.
HostRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& folder = "");

// The built tremolo-host, as RunProgram runs it.
HostRun RunHost(const std::vector<std::string>& arguments, const std::string& folder = "");

// With stderr on a pseudo-terminal; `err` holds what the terminal received.
HostRun RunHostOnTerminal(const std::vector<std::string>& arguments);

std::vector<std::string> Lines(const std::string& text);
