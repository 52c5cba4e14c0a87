// What each command of the command line does.
#pragma once

#include "host/command_line.h"

// Runs the parsed command; throws HostError when it fails.
void RunCommand(const Options& options);
