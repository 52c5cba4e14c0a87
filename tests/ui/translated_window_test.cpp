// The settings window made from the installed language's template: this
// program lies in a folder of its own, names its product beside itself,
// and installs a language for it before it loads the plug-in.
#include <gtest/gtest.h>

#include "tests/app/app_test_support.h"
#include "tests/app/startup_host.h"
#if defined(_WIN32)
#include "tests/app/lying_language_win32.h"
#endif
#include "tests/support/temp_folder.h"
#include "tests/ui/host_windows.h"
#include "ui/settings_dialog_layout.h"

namespace {

namespace fs = std::filesystem;
using namespace tremolo::ui;

// The exact text that the control with this id must show.
struct ExpectedText {
    int id;
    const char16_t* text;
};

// Each call of ExpectTexts writes its own Language.ini, loads the plug-in and makes one window, so
// a case depends on the library it names and not on the language of the case before.
class TranslatedWindow : public ::testing::Test {
protected:
    // The window of a plug-in loaded with the language `library`
    // installed; the texts of its controls checked against `expected`.
    void ExpectTexts(const fs::path& library, std::initializer_list<ExpectedText> expected) {
        // The order of these locals counts: they go in reverse, so the plug-in goes before the
        // settings and the folder it was loaded with.
        ScratchFolder scratch;
        const fs::path company = UseCommonDataFolder(scratch.path()) / "Quorvel";
        const std::string product = UniqueName("tremolo-translated-window-");
        const HostSettings settings(company, product);
        fs::create_directories(company / product);
        // The file has to be there before the plug-in is loaded. It holds the library's path, so
        // the library need not lie in the product's folder.
        WriteLanguageIni(company / product / "Language.ini", library.u16string());

        const LoadedPlugin plugin(PluginLibraryIn(built));
        // A failed ASSERT leaves only this function; the test still goes on to its next case.
        ASSERT_TRUE(plugin.Loaded());
        EffectSettings* record = nullptr;
        // Initialize answers 1 and hands the record back through its last argument. Nothing
        // changes the record afterwards, so the value texts below show its initial settings.
        ASSERT_EQ(plugin.Entry<InitializeFn>("Initialize")(nullptr, nullptr, nullptr, &record), 1);
        {
            // The frame's block ends before Free gives up the record that the window was made
            // with.
            HostFrame frame;
            HWND window = plugin.Entry<CreateSettingsWindowFn>("CreateSettingsWindow")(frame.handle(), record);
            ASSERT_NE(window, nullptr);
            for (const ExpectedText& e : expected) {
                // Without the id a failure would print two texts and not say which control they
                // belong to.
                SCOPED_TRACE(e.id);
                EXPECT_EQ(host_windows::Text(host_windows::Item(window, e.id)), e.text);
            }
        }
        plugin.Entry<FreeFn>("Free")(record);
    }

    const fs::path built = ProgramFolder().parent_path();
};

// One test, its cases in turn: they share the settings file beside this
// program.
TEST_F(TranslatedWindow, ShowsTheInstalledLanguagesTexts) {
    {
        SCOPED_TRACE("German: translated texts, the value texts in their formats");
        // The decimal point stays a point in German: 9.1 Hz is expected here as in the built-in
        // window.
        ExpectTexts(BuiltLanguageLibrary(built, "Tremolo.de"), {{kDryFrame, u"Trocken:"},
                                   {kLeftFrame, u"Linke Welle:"},
                                   {kRightFrame, u"Rechte Welle:"},
                                   {kVolLLabel, u"Lautstärke:"},
                                   {kRFrecLabel, u"Frequenz:"},
                                   {kMuteBox, u"Stumm"},
                                   {kInvertLBox, u"Invertieren"},
                                   {kLockChBox, u"Kanäle koppeln"},
                                   {kDryOutText, u"50 %"},
                                   {kVolLText, u"80 %"},
                                   {kLFrecText, u"9.1 Hz"},
                                   {kRFrecText, u"9.1 Hz"}});
    }
    {
        SCOPED_TRACE("German in the plain template form");
        ExpectTexts(BuiltLanguageLibrary(built, "PlainGerman"), {{kDryFrame, u"Trocken:"}, {kMuteBox, u"Stumm"}, {kLockChBox, u"Kanäle koppeln"},
                                    {kVolRText, u"80 %"}});
    }
    {
        SCOPED_TRACE("a language without the template: the built-in one");
        ExpectTexts(BuiltLanguageLibrary(built, "NoTemplate"), {{kDryFrame, u"Dry out:"}, {kMuteBox, u"Mute"}, {kLockChBox, u"Lock channels"},
                                   {kVolRText, u"80 %"}});
    }
    {
        SCOPED_TRACE("a template of zero bytes, a plain one without controls: the built-in one");
        // The value texts show that the fallback window is also filled from the record, not merely
        // created.
        ExpectTexts(BuiltLanguageLibrary(built, "ZeroTemplate"), {{kDryFrame, u"Dry out:"}, {kMuteBox, u"Mute"},
                                                                  {kVolRText, u"80 %"}, {kRFrecText, u"9.1 Hz"}});
    }
#if defined(_WIN32)
    {
        SCOPED_TRACE("a library whose template lies outside its image: the built-in one");
        // This folder belongs to the outer block, so the library's file outlives the whole
        // ExpectTexts call.
        ScratchFolder lying;
        const fs::path library = lying / "Lying.dll";
        // OffsetToData counts from the start of the image, and 0x7FFF0000 is almost 2 GiB beyond
        // it.
        WriteLyingLanguageLibrary(built, library, [](auto& entry, DWORD) { entry.OffsetToData = 0x7FFF0000; });
        ExpectTexts(library, {{kDryFrame, u"Dry out:"}, {kLockChBox, u"Lock channels"}});
    }
#endif
}

}  // namespace
