// --help: within a terminal's 80 columns, the options grouped by the
// commands they are given to.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/command_line.h"

namespace {

std::size_t Columns(const std::string& line) {
    std::size_t columns = 0;
    for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

TEST(UsageText, FitsEightyColumns) {
    std::istringstream text(UsageText());
    for (std::string line; std::getline(text, line);) EXPECT_LE(Columns(line), 80u) << line;
}

// The heading above the line that starts with the option's label.
std::string HeadingOf(const std::string& label) {
    std::istringstream text(UsageText());
    std::string heading;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == ':' && line.front() != ' ') heading = line;
        if (line.starts_with("  " + label)) return heading;
    }
    return "(not listed)";
}

TEST(UsageText, GroupsTheOptionsByTheirCommands) {
    EXPECT_EQ(HeadingOf("--output-dir DIR"), "options of process:");
    EXPECT_EQ(HeadingOf("--plugin PATH"), "options of every command:");
    EXPECT_EQ(HeadingOf("--from-preset FILE.ini"), "options of preset save:");
    EXPECT_EQ(HeadingOf("--set KEY=VALUE"), "options of process, preset save and preset show:");
}

}  // namespace
