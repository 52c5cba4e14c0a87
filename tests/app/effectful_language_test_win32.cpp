// A language library whose start-up code leaves a trace file: read as data
// it serves its template and leaves none; loaded as code it would.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/language_library.h"
#include "tests/app/app_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(EffectfulLanguage, ReadAsDataItsCodeNeverRuns) {
    ScratchFolder scratch;
    const fs::path library = scratch / "Effectful.dll";
    const fs::path trace = scratch / "Effectful.dll.ran";
    fs::copy_file(ProgramFolder() / "EffectfulLanguage.dll", library);
    WriteLanguageIni(scratch / "Language.ini", library.u16string());
    {
        const auto language = tremolo::app::LanguageLibrary::NamedIn((scratch / "Language.ini").u16string());
        EXPECT_FALSE(language.DialogTemplate(31100).empty());
        EXPECT_FALSE(fs::exists(trace));
    }
    // The trace is real: the same file loaded as code leaves it.
    const HMODULE asCode = LoadLibraryW(library.wstring().c_str());
    ASSERT_NE(asCode, nullptr);
    FreeLibrary(asCode);
    EXPECT_TRUE(fs::exists(trace));
}

}  // namespace
