#include "platform/folders.h"
#include "tests/app/app_test_support.h"

std::filesystem::path UseCommonDataFolder(const std::filesystem::path&) {
    return tremolo::platform::CommonDataFolder(nullptr);
}

std::filesystem::path BuiltLanguageLibrary(const std::filesystem::path& folder, std::string_view baseName) {
    return folder / (std::string(baseName) + ".dll");
}
