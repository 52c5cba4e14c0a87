// The language library that Language.ini names: the shipped German one, a
// library without the window's template, and the ways of naming none.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/language_library.h"
#include "app/language_resources.h"
#include "tests/app/app_test_support.h"
#include "tests/app/dialog_template_reader.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kSettingsTemplate = 31100;
constexpr uint16_t kButton = 0x80, kStatic = 0x82, kNamedClass = 0;
constexpr uint32_t kFrame = 0x50000307, kPlainFrame = 0x50000007, kText = 0x50020001, kSlider = 0x5001001A,
                   kWrappingCheck = 0x50012003, kCheck = 0x50010003;

// The window's controls in template order: the ids, classes and kinds of
// the built-in template, with the German texts.
const struct ExpectedControl {
    uint32_t id;
    uint16_t classOrdinal;
    uint32_t style;
    std::u16string_view text;
} kGermanControls[] = {
    {31121, kButton, kFrame, u"Trocken:"},
    {31103, kStatic, kText, u"Static"},
    {31100, kNamedClass, kSlider, u"Slider1"},
    {31115, kButton, kWrappingCheck, u"Stumm"},
    {31124, kButton, kPlainFrame, u""},
    {31114, kButton, kCheck, u"Kan\u00e4le koppeln"},
    {31122, kButton, kFrame, u"Linke Welle:"},
    {31125, kStatic, kText, u"Lautst\u00e4rke:"},
    {31104, kStatic, kText, u"Static"},
    {31101, kNamedClass, kSlider, u"Slider1"},
    {31116, kButton, kCheck, u"Invertieren"},
    {31126, kStatic, kText, u"Frequenz:"},
    {31105, kStatic, kText, u"Static"},
    {31102, kNamedClass, kSlider, u"Slider1"},
    {31123, kButton, kFrame, u"Rechte Welle:"},
    {31127, kStatic, kText, u"Lautst\u00e4rke:"},
    {31108, kStatic, kText, u"Static"},
    {31106, kNamedClass, kSlider, u"Slider1"},
    {31117, kButton, kCheck, u"Invertieren"},
    {31128, kStatic, kText, u"Frequenz:"},
    {31109, kStatic, kText, u"Static"},
    {31107, kNamedClass, kSlider, u"Slider1"},
};

// Window classes match without regard to case, and windres writes names in
// capitals.
bool IsTrackbarClass(std::u16string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](char16_t c) { return c < 128 ? std::tolower(c) : c; });
    return name == u"msctls_trackbar32";
}

class LanguageIni : public ::testing::Test {
protected:
    tremolo::LanguageLibrary Named(const std::u16string& libraryPath) const {
        WriteLanguageIni(ini, libraryPath);
        return tremolo::LanguageLibrary::NamedIn(ini.u16string());
    }

    ScratchFolder scratch;
    const fs::path ini = scratch / "Language.ini";
};

TEST_F(LanguageIni, GermanLibraryGivesItsTemplate) {
    const tremolo::LanguageLibrary german = Named(BuiltLanguageLibrary(ProgramFolder(), "Tremolo.de").u16string());
    const auto parts = ReadDialogTemplate(german.DialogTemplate(kSettingsTemplate));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->style, 0x40000040u);
    EXPECT_EQ(parts->width, 199);
    EXPECT_EQ(parts->height, 139);
    ASSERT_EQ(parts->controls.size(), std::size(kGermanControls));
    for (std::size_t i = 0; i < parts->controls.size(); ++i) {
        const TemplateControl& control = parts->controls[i];
        const ExpectedControl& expected = kGermanControls[i];
        SCOPED_TRACE(expected.id);
        EXPECT_EQ(control.id, expected.id);
        EXPECT_EQ(control.classOrdinal, expected.classOrdinal);
        if (expected.classOrdinal == kNamedClass) {
            EXPECT_TRUE(IsTrackbarClass(control.className));
        }
        EXPECT_EQ(control.style, expected.style);
        EXPECT_EQ(control.text, expected.text);
    }
    EXPECT_TRUE(german.DialogTemplate(kSettingsTemplate + 1).empty());
}

TEST_F(LanguageIni, NoTemplateWithoutALibraryThatHasOne) {
    const struct {
        const char* what;
        std::u16string libraryPath;
        bool loads;
    } cases[] = {
        {"library without the template", BuiltLanguageLibrary(ProgramFolder(), "NoTemplate").u16string(), true},
        {"missing library", scratch.File("missing.dll"), false},
        {"empty value", u"", false},
        {"Language.ini itself", ini.u16string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tremolo::LanguageLibrary language = Named(c.libraryPath);
        EXPECT_EQ(language.Loaded(), c.loads);
        EXPECT_TRUE(language.DialogTemplate(kSettingsTemplate).empty());
    }
}

// Windows searches the program's folder, where the build puts the library;
// elsewhere a relative name is taken in Language.ini's folder.
TEST_F(LanguageIni, RelativeNameFoundWhereTheSystemLooks) {
    const fs::path built = BuiltLanguageLibrary(ProgramFolder(), "Tremolo.de");
    fs::copy_file(built, scratch.path() / built.filename());
    EXPECT_FALSE(Named(built.filename().u16string()).DialogTemplate(kSettingsTemplate).empty());
}

TEST_F(LanguageIni, MissingOrUnnamedIniGivesNoLanguage) {
    EXPECT_FALSE(tremolo::LanguageLibrary::NamedIn(ini.u16string()).Loaded());
    WriteFileBytes(ini, "[Other]\r\nPath=Tremolo.de.dll\r\n");
    EXPECT_FALSE(tremolo::LanguageLibrary::NamedIn(ini.u16string()).Loaded());
    EXPECT_FALSE(tremolo::LanguageLibrary::NamedIn(u"").Loaded());
}

TEST(ModuleLanguage, LoadedFromTheDataFolder) {
    ScratchFolder scratch;
    if (UseCommonDataFolder(scratch.path()) != scratch.path())
        GTEST_SKIP() << "the system's common folder is shared with every plug-in load here";
    // Test programs link the objects without the library's start-up.
    ASSERT_TRUE(tremolo::LanguageDialogTemplate(kSettingsTemplate).empty());
    const fs::path product = scratch / "Quorvel" / "Brisolde 5.0";  // no settings file beside the tests
    fs::create_directories(product);
    WriteLanguageIni(product / "Language.ini", BuiltLanguageLibrary(ProgramFolder(), "Tremolo.de").u16string());
    tremolo::LoadLanguageLibrary();
    const auto parts = ReadDialogTemplate(tremolo::LanguageDialogTemplate(kSettingsTemplate));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->controls.size(), std::size(kGermanControls));
}

}  // namespace
