// Programs run at the same time as child processes, on either target.
#pragma once

#include <string>
#include <vector>

// The path of a program that lies beside the running one.
std::string ProgramBeside(const std::string& name);

// Starts every command (its program's path first) before waiting for any;
// each one's exit code, -1 for one that could not start or was killed.
std::vector<int> RunAtOnce(const std::vector<std::vector<std::string>>& commands);
