// Failures that end the program with one line on stderr.
#pragma once

#include <stdexcept>

// A run that cannot go on: a file, the plug-in or the stream failed.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command line itself is wrong; reported with its own exit status so
// scripts can tell a typo from a failed run.
class UsageError : public HostError {
public:
    using HostError::HostError;
};
