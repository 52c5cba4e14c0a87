// A language library whose resource directory lies about its template:
// data outside the mapped image must never be read.
#include <gtest/gtest.h>

#include "app/language_library.h"
#include "tests/app/app_test_support.h"
#include "tests/app/lying_language_win32.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr WORD kSettingsTemplate = 31100;

TEST(LyingLanguage, ADataEntryOutsideTheImageGivesNoTemplate) {
    const struct {
        const char* what;
        ResourceLie lie;
        bool servesTemplate;
    } cases[] = {
        {"the entry as built", [](auto&, DWORD) {}, true},
        {"a size of 1 MiB", [](auto& entry, DWORD) { entry.Size = 1 << 20; }, false},
        {"a size that wraps the address space", [](auto& entry, DWORD) { entry.Size = 0xFFFFFFFF; }, false},
        {"a size one byte past the image",
         [](auto& entry, DWORD imageEnd) { entry.Size = imageEnd - entry.OffsetToData + 1; }, false},
        {"data far outside the image", [](auto& entry, DWORD) { entry.OffsetToData = 0x7FFF0000; }, false},
        {"data that starts inside and runs past the end",
         [](auto& entry, DWORD imageEnd) { entry.OffsetToData = imageEnd - 16; }, false},
    };
    ScratchFolder scratch;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const fs::path library = scratch / ("Lying" + std::to_string(i) + ".dll");
        WriteLyingLanguageLibrary(ProgramFolder(), library, cases[i].lie);
        WriteLanguageIni(scratch / "Language.ini", library.u16string());
        const auto language = tremolo::app::LanguageLibrary::NamedIn((scratch / "Language.ini").u16string());
        ASSERT_TRUE(language.Loaded());
        EXPECT_EQ(!language.DialogTemplate(kSettingsTemplate).empty(), cases[i].servesTemplate);
    }
}

}  // namespace
