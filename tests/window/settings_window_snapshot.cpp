// Shows a settings window in a frame on the screen, with a few settings
// made the way a user makes them, and keeps it there while its picture is
// taken. Exits by itself after the given number of seconds.
#include <windows.h>

#include <cstdlib>

#include "platform/window_messages.h"
#include "tests/support/test_host.h"
#include "tests/window/host_windows.h"
#include "ui/settings_dialog_layout.h"

namespace {

void Move(HWND window, int id, int position) {
    HWND slider = GetDlgItem(window, id);
    SendMessageW(slider, TREMOLO_TBM_SETPOS, TRUE, position);
    SendMessageW(window, WM_VSCROLL, MAKEWPARAM(TREMOLO_TB_ENDTRACK, position), reinterpret_cast<LPARAM>(slider));
}

}  // namespace

int main(int argc, char** argv) {
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 10;
    Record record = NewDefaultRecord();
    HostFrame frame;
    HWND window = Plugin().CreateSettingsWindow(frame.handle(), record.get());
    if (window == nullptr) return 1;
    Move(window, tremolo::ui::kDryOutSlider, 30);
    Move(window, tremolo::ui::kRFrecSlider, 134);
    SendMessageW(GetDlgItem(window, tremolo::ui::kInvertRBox), BM_CLICK, 0, 0);
    frame.Show(window);
    const DWORD end = GetTickCount() + seconds * 1000;
    while (GetTickCount() < end) {
        frame.TakeCommands();
        Sleep(20);
    }
    return 0;
}
