// Shows a settings window in a frame on the screen, with a few settings
// made the way a user makes them, and keeps it there while its picture is
// taken. Exits with 0 once the picture is taken (the file "picture-taken"
// appears beside this program), or by itself after SECONDS.
//
//   settings_window_snapshot SECONDS TITLE [LANGUAGE]
//
// LANGUAGE names a language library of the build, installed for a product
// of this program's own before the plug-in is loaded.
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/window_messages.h"
#include "tests/app/app_test_support.h"
#include "tests/app/startup_host.h"
#include "tests/ui/host_windows.h"
#include "ui/settings_dialog_layout.h"

namespace {

namespace fs = std::filesystem;

bool PictureTaken() { return fs::exists(ProgramFolder() / "picture-taken"); }

int ShowWindowFor(const LoadedPlugin& plugin, const std::u16string& title, DWORD seconds) {
    EffectSettings* record = nullptr;
    if (plugin.Entry<InitializeFn>("Initialize")(nullptr, nullptr, nullptr, &record) != 1) return 1;
    {
        HostFrame frame(title);
        HWND window = plugin.Entry<CreateSettingsWindowFn>("CreateSettingsWindow")(frame.handle(), record);
        if (window == nullptr) return 1;
        host_windows::MoveSlider(window, tremolo::ui::kDryOutSlider, 30, {TREMOLO_TB_ENDTRACK});
        host_windows::MoveSlider(window, tremolo::ui::kRFrecSlider, 134, {TREMOLO_TB_ENDTRACK});
        host_windows::Click(window, tremolo::ui::kInvertRBox);
        frame.Show(window);
        const DWORD end = GetTickCount() + seconds * 1000;
        while (GetTickCount() < end && !PictureTaken()) {
            frame.TakeCommands();
            Sleep(20);
        }
    }
    plugin.Entry<FreeFn>("Free")(record);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const DWORD seconds = static_cast<DWORD>(std::atoi(argv[1]));
    const std::string title = argv[2];
    const fs::path built = ProgramFolder().parent_path();
    const fs::path company = UseCommonDataFolder(fs::temp_directory_path()) / "Quorvel";
    const std::string product = UniqueName("tremolo-snapshot-");
    const HostSettings settings(company, product);
    if (argc > 3) {
        fs::create_directories(company / product);
        WriteLanguageIni(company / product / "Language.ini", BuiltLanguageLibrary(built, argv[3]).u16string());
    }
    const LoadedPlugin plugin(PluginLibraryIn(built));
    if (!plugin.Loaded()) return 1;
    return ShowWindowFor(plugin, std::u16string(title.begin(), title.end()), seconds);
}
