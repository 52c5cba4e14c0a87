// SavePreset from several processes at once into one INI file: every
// section of every process is there, with all its keys, on both targets
// (on Windows the system's profile functions, each of which reads and
// writes the whole file, guarded by a lock across processes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reliability/program_runs.h"
#include "tests/support/temp_folder.h"

namespace {

// The number of key lines under each section header of an INI text.
std::vector<std::pair<std::string, int>> KeysPerSection(const std::string& text) {
    std::vector<std::pair<std::string, int>> sections;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with('[') && line.ends_with(']')) sections.push_back({line.substr(1, line.size() - 2), 0});
        else if (line.find('=') != std::string::npos && !sections.empty()) ++sections.back().second;
        at = end + 1;
    }
    return sections;
}

TEST(ConcurrentSaves, SavesFromSeveralProcessesIntoOneFileKeepEverySection) {
    constexpr int kWriters = 6, kSections = 10;
    const ScratchFolder folder;
    const std::string saver = ProgramBeside("preset_saver");
    const std::string lone = (folder / "lone.ini").string();
    ASSERT_EQ(RunAtOnce({{saver, lone, "lone", "1"}}), std::vector<int>{0});
    const auto loneSections = KeysPerSection(ReadFileBytes(lone));
    ASSERT_EQ(loneSections.size(), 1u);
    const int keys = loneSections.front().second;
    ASSERT_GT(keys, 0);

    const std::string shared = (folder / "shared.ini").string();
    std::vector<std::vector<std::string>> savers;
    for (int w = 0; w < kWriters; ++w) savers.push_back({saver, shared, "W" + std::to_string(w), std::to_string(kSections)});
    EXPECT_EQ(RunAtOnce(savers), std::vector<int>(kWriters, 0));

    const auto sections = KeysPerSection(ReadFileBytes(shared));
    for (int w = 0; w < kWriters; ++w)
        for (int s = 0; s < kSections; ++s) {
            const std::string name = "W" + std::to_string(w) + "." + std::to_string(s);
            int found = 0;
            for (const auto& [section, count] : sections)
                if (section == name) {
                    ++found;
                    EXPECT_EQ(count, keys) << name << " is partial";
                }
            EXPECT_EQ(found, 1) << name;
        }
    EXPECT_EQ(sections.size(), std::size_t(kWriters * kSections));
}

}  // namespace
