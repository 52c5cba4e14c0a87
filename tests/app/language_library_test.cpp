// The language library that Language.ini names: the shipped German one, in
// either template form, a library without the window's template, and the
// ways of naming none; its string table, whole and damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/language_library.h"
#include "app/language_resources.h"
#include "dialog_template/dialog_template.h"
#include "dpf/window_texts.h"
#include "platform/resource_library.h"
#include "platform/string_block.h"
#include "tests/app/app_test_support.h"
#include "tests/support/folded_class_names.h"
#include "tests/support/temp_folder.h"
#include "ui/settings_dialog_layout.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kSettingsTemplate = 31100;

// The German texts of the window's controls, in template order.
constexpr std::u16string_view kGermanTexts[] = {
    u"Trocken:",     u"Static",        u"Slider1",           u"Stumm",     u"",
    u"Kan\u00e4le koppeln", u"Linke Welle:", u"Lautst\u00e4rke:", u"Static",    u"Slider1",
    u"Invertieren",  u"Frequenz:",     u"Static",            u"Slider1",   u"Rechte Welle:",
    u"Lautst\u00e4rke:", u"Static",    u"Slider1",           u"Invertieren", u"Frequenz:",
    u"Static",       u"Slider1",
};

// The German library's template: the built-in controls with German texts.
void ExpectGermanTemplate(const tremolo::app::LanguageLibrary& german) {
    const auto resource = tremolo::dialog_template::ReadDialogTemplate(german.DialogTemplate(kSettingsTemplate));
    ASSERT_TRUE(resource.has_value());
    const auto read = WithClassNamesFolded(*resource);
    const auto builtIn = tremolo::ui::SettingsDialogLayout();
    EXPECT_EQ(read.style, builtIn.style);
    EXPECT_EQ(read.cx, builtIn.cx);
    EXPECT_EQ(read.cy, builtIn.cy);
    ASSERT_EQ(read.controls.size(), builtIn.controls.size());
    for (std::size_t i = 0; i < builtIn.controls.size(); ++i) {
        const auto& control = read.controls[i];
        const auto& expected = builtIn.controls[i];
        SCOPED_TRACE(expected.id);
        EXPECT_EQ(control.id, expected.id);
        EXPECT_EQ(control.windowClass.ordinal, expected.windowClass.ordinal);
        EXPECT_EQ(control.windowClass.name, expected.windowClass.name);
        EXPECT_EQ(control.style, expected.style);
        EXPECT_EQ(control.text.name, kGermanTexts[i]);
    }
    EXPECT_TRUE(german.DialogTemplate(kSettingsTemplate + 1).empty());
}

class LanguageIni : public ::testing::Test {
protected:
    tremolo::app::LanguageLibrary Named(const std::u16string& libraryPath) const {
        WriteLanguageIni(ini, libraryPath);
        return tremolo::app::LanguageLibrary::NamedIn(ini.u16string());
    }

    ScratchFolder scratch;
    const fs::path ini = scratch / "Language.ini";
};

// The translation keeps every control's id, class and kind, in order, and
// translates the texts; it may move and resize controls. The same texts in
// the plain template form come out in the extended form.
TEST_F(LanguageIni, GermanLibraryGivesItsTemplate) {
    for (const char* library : {"Tremolo.de", "PlainGerman"}) {
        SCOPED_TRACE(library);
        ExpectGermanTemplate(Named(BuiltLanguageLibrary(ProgramFolder(), library).u16string()));
    }
}

// Converted, the plain form is the extended one but for what it cannot
// store: the font's character set becomes the system's default.
TEST_F(LanguageIni, PlainTemplateConvertsToTheExtendedForm) {
    const auto extended = tremolo::dialog_template::ReadDialogTemplate(
        Named(BuiltLanguageLibrary(ProgramFolder(), "Tremolo.de").u16string()).DialogTemplate(kSettingsTemplate));
    const tremolo::app::LanguageLibrary plain = Named(BuiltLanguageLibrary(ProgramFolder(), "PlainGerman").u16string());
    const auto converted = tremolo::dialog_template::ReadDialogTemplate(plain.DialogTemplate(kSettingsTemplate));
    ASSERT_TRUE(extended.has_value());
    ASSERT_TRUE(converted.has_value());
    auto expected = *extended;
    expected.font.charset = 1;  // DEFAULT_CHARSET
    EXPECT_EQ(*converted, expected);
    // Asked again, the same conversion.
    EXPECT_EQ(plain.DialogTemplate(kSettingsTemplate).data(), plain.DialogTemplate(kSettingsTemplate).data());
}

// The plain form's reader holds to the same bounds: every cut is refused.
TEST(PlainDialogTemplate, EveryTruncationIsRefused) {
    const auto library = tremolo::platform::ResourceLibrary::OpenAsData(
        BuiltLanguageLibrary(ProgramFolder(), "PlainGerman").u16string(), u"");
    ASSERT_NE(library, nullptr);
    const auto bytes = library->DialogResource(kSettingsTemplate);
    ASSERT_FALSE(tremolo::dialog_template::IsExtendedDialogTemplate(bytes));
    ASSERT_TRUE(tremolo::dialog_template::ReadPlainDialogTemplate(bytes).has_value());
    for (std::size_t length = 0; length + 1 < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        // The last control's creation data may end without the padding that follows.
        EXPECT_FALSE(tremolo::dialog_template::ReadPlainDialogTemplate(bytes.first(length)).has_value());
    }
}

TEST_F(LanguageIni, NoTemplateWithoutALibraryThatHasOne) {
    const struct {
        const char* what;
        std::u16string libraryPath;
        bool loads;
    } cases[] = {
        {"library without the template", BuiltLanguageLibrary(ProgramFolder(), "NoTemplate").u16string(), true},
        {"library whose template is cut short", BuiltLanguageLibrary(ProgramFolder(), "CutTemplate").u16string(),
         true},
        {"missing library", scratch.File("missing.dll"), false},
        {"empty value", u"", false},
        {"Language.ini itself", ini.u16string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tremolo::app::LanguageLibrary language = Named(c.libraryPath);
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
    EXPECT_FALSE(tremolo::app::LanguageLibrary::NamedIn(ini.u16string()).Loaded());
    WriteFileBytes(ini, "[Other]\r\nPath=Tremolo.de.dll\r\n");
    EXPECT_FALSE(tremolo::app::LanguageLibrary::NamedIn(ini.u16string()).Loaded());
    EXPECT_FALSE(tremolo::app::LanguageLibrary::NamedIn(u"").Loaded());
}

// The DAW window's own texts: each one German, where the library has it;
// an id it has no string for, in a block it has or not, and a library
// without a string table give none.
TEST_F(LanguageIni, GermanLibraryGivesTheWindowsOwnTexts) {
    const tremolo::app::LanguageLibrary german = Named(BuiltLanguageLibrary(ProgramFolder(), "Tremolo.de").u16string());
    const struct {
        std::uint16_t id;
        std::u16string_view text;
    } cases[] = {
        {tremolo::dpf::kProcessorTextIds[kSyncRow].label, u"Tempo-Sync"},
        {tremolo::dpf::kProcessorTextIds[kLeftNoteRow].label, u"Notenwert links"},
        {tremolo::dpf::kProcessorTextIds[kRightNoteRow].monoLabel, u"Notenwert"},
        {tremolo::dpf::kProcessorTextIds[kPhaseRow].label, u"Stereophase"},
        {tremolo::dpf::kNoteValueTextIds[2], u"1 Takt"},
        {tremolo::dpf::kNoteValueTextIds[9], u"1/8 punktiert"},
        {tremolo::dpf::kNoteValueTextIds.back(), u"1/32"},
        {31208, u""},  // in the processor's block, without a string
        {31232, u""},  // in a block the library has not
        {0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(german.String(c.id), c.text);
    }
    for (const auto& ids : tremolo::dpf::kProcessorTextIds)
        for (const std::uint16_t id : {ids.label, ids.monoLabel}) EXPECT_FALSE(german.String(id).empty()) << id;
    for (const std::uint16_t id : tremolo::dpf::kNoteValueTextIds) EXPECT_FALSE(german.String(id).empty()) << id;

    const tremolo::app::LanguageLibrary noTable = Named(BuiltLanguageLibrary(ProgramFolder(), "NoTemplate").u16string());
    ASSERT_TRUE(noTable.Loaded());
    EXPECT_TRUE(noTable.String(cases[0].id).empty());
    EXPECT_TRUE(tremolo::app::LanguageLibrary().String(cases[0].id).empty());
}

// A block is taken whole or not at all: every cut of the German library's
// block, and counts that run past its end, give no string, not even one
// whose own units are all there.
TEST(StringBlock, DamagedBlocksGiveNoText) {
    using tremolo::platform::StringInBlock;
    const auto library = tremolo::platform::ResourceLibrary::OpenAsData(
        BuiltLanguageLibrary(ProgramFolder(), "Tremolo.de").u16string(), u"");
    ASSERT_NE(library, nullptr);
    constexpr std::uint16_t kFirst = tremolo::dpf::kProcessorTextIds[kSyncRow].label;
    const auto block = library->StringBlock(tremolo::platform::StringBlockId(kFirst));
    ASSERT_EQ(StringInBlock(block, kFirst), u"Tempo-Sync");
    for (std::size_t length = 0; length < block.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(StringInBlock(block.first(length), kFirst).has_value());
    }

    const auto withCount = [&block](std::size_t at, std::uint16_t count) {
        std::vector<std::byte> bytes(block.begin(), block.end());
        std::memcpy(bytes.data() + at, &count, sizeof count);
        return bytes;
    };
    const auto withPadding = [&block] {
        std::vector<std::byte> bytes(block.begin(), block.end());
        bytes.resize(bytes.size() + 2);
        return bytes;
    };
    const struct {
        const char* what;
        std::vector<std::byte> bytes;
        bool read;
    } cases[] = {
        {"first count past the end", withCount(0, 0xFFFF), false},
        {"last count one unit past the end", withCount(block.size() - 2, 1), false},
        {"padding after the sixteenth string", withPadding(), true},
        {"sixteen empty strings", std::vector<std::byte>(2 * tremolo::platform::kStringsPerBlock), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StringInBlock(c.bytes, kFirst).has_value(), c.read);
    }
}

TEST(ModuleLanguage, LoadedFromTheDataFolder) {
    ScratchFolder scratch;
    if (UseCommonDataFolder(scratch.path()) != scratch.path())
        GTEST_SKIP() << "the system's common folder is shared with every plug-in load here";
    // Test programs link the objects without the library's start-up.
    ASSERT_TRUE(tremolo::app::LanguageDialogTemplate(kSettingsTemplate).empty());
    const fs::path product = scratch / "Quorvel" / "Brisolde 5.0";  // no settings file beside the tests
    fs::create_directories(product);
    WriteLanguageIni(product / "Language.ini", BuiltLanguageLibrary(ProgramFolder(), "Tremolo.de").u16string());
    tremolo::app::LoadLanguageLibrary();
    const auto read = tremolo::dialog_template::ReadDialogTemplate(tremolo::app::LanguageDialogTemplate(kSettingsTemplate));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->controls.size(), std::size(kGermanTexts));
    EXPECT_EQ(read->controls[0].text.name, kGermanTexts[0]);
    EXPECT_EQ(tremolo::app::LanguageString(tremolo::dpf::kProcessorTextIds[kPhaseRow].label), u"Stereophase");
}

}  // namespace
