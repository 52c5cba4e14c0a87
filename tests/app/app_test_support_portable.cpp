#include <cstdlib>

#include "tests/app/app_test_support.h"

std::filesystem::path UseCommonDataFolder(const std::filesystem::path& scratch) {
    setenv("TREMOLO_COMMON_DATA", scratch.c_str(), 1);
    return scratch;
}

std::filesystem::path BuiltLanguageLibrary(const std::filesystem::path& folder, std::string_view baseName) {
    return folder / (std::string(baseName) + ".res");
}
