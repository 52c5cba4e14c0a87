// The command line, parsed from two tables (commands and options) that also
// write the usage text, so a new option is one row in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Command { Help, Info, Process };

inline constexpr uint32_t kDefaultBlockFrames = 4096;
inline constexpr uint32_t kMaxBlockFrames = 1048576;

struct Options {
    Command command = Command::Help;
    std::string input;
    std::string output;
    std::string pluginPath;  // empty: the library beside the program
    uint32_t blockFrames = kDefaultBlockFrames;
    std::optional<int> outputMajorFormat;  // libsndfile's; empty: the input's
};

// The arguments after the program name. Throws UsageError on anything it
// does not understand.
Options ParseCommandLine(const std::vector<std::string_view>& arguments);

std::string UsageText();
