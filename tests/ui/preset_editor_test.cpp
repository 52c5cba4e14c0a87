// The preset editor as a user runs it: started on a preset, its settings
// window moved and clicked from outside the process, closed, and the file
// it saved read back.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/support/temp_folder.h"
#include "tests/ui/host_windows.h"
#include "base/window_messages.h"
#include "ui/settings_dialog_layout.h"

namespace {

using namespace tremolo::ui;

// Owns one run of the editor: the constructor starts it, the Wait methods poll for what it shows
// or for its end, and the destructor ends it if it still runs. The enumeration callbacks are
// static and get the object through their context parameter, leaving their result in found_ or
// boxFound_.
class EditorProcess {
public:
    EditorProcess(const std::wstring& file, const std::wstring& section) {
        // Both arguments are quoted so that spaces in the path or section do not split them.
        // CreateProcessW may write into the command line, hence the non-const data().
        std::wstring command = L"tremolo-edit.exe \"" + file + L"\" \"" + section + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process_) != FALSE;
    }
    ~EditorProcess() {
        if (!started_) return;
        // A zero timeout only asks whether the process has ended. A test that failed halfway, or
        // left a message box open, would otherwise leave the editor running.
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 9);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    bool started() const { return started_; }

    // The editor's frame, once it is on the screen.
    HWND WaitForFrame() {
        // Tries for about ten seconds, 200 times 50 ms. The result is cleared before each round so
        // that a window seen earlier and since closed is not returned.
        for (int attempt = 0; attempt < 200; ++attempt) {
            found_ = nullptr;
            EnumWindows(&EditorProcess::MatchFrame, reinterpret_cast<LPARAM>(this));
            // A frame that exists but is not yet shown counts as not found, and the loop goes on.
            if (found_ != nullptr && IsWindowVisible(found_)) return found_;
            Sleep(50);
        }
        return nullptr;
    }

    // The texts of the message box the editor shows, once it is there (the
    // box is left open); empty if none came.
    std::wstring WaitForMessageBoxText() {
        // Has the same ten-second limit as the wait for the frame.
        for (int attempt = 0; attempt < 200; ++attempt) {
            boxFound_ = nullptr;
            EnumWindows(&EditorProcess::MatchMessageBox, reinterpret_cast<LPARAM>(this));
            if (boxFound_ != nullptr) {
                std::wstring texts;
                EnumChildWindows(boxFound_, &EditorProcess::AppendText, reinterpret_cast<LPARAM>(&texts));
                return texts;
            }
            Sleep(50);
        }
        return {};
    }

    // The exit code, or -1 if it did not end in time.
    long WaitForExit() {
        // Waits at most 20 seconds. Asking for the exit code without this would give STILL_ACTIVE
        // for a running process.
        if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    static BOOL CALLBACK MatchMessageBox(HWND window, LPARAM context) {
        auto* self = reinterpret_cast<EditorProcess*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        // Dialog boxes of other programs have the same class, so the process id must match as
        // well. TRUE goes on to the next window, FALSE stops with this one.
        if (owner != self->process_.dwProcessId || std::wstring(className) != L"#32770") return TRUE;
        self->boxFound_ = window;
        return FALSE;
    }

    // Adds each child's text on a line of its own, so the box's buttons are in the result along
    // with its message.
    static BOOL CALLBACK AppendText(HWND window, LPARAM context) {
        wchar_t text[1024] = {};
        GetWindowTextW(window, text, 1024);
        *reinterpret_cast<std::wstring*>(context) += std::wstring(text) + L"\n";
        return TRUE;
    }

    // Takes the first top-level window of the editor's process in enumeration order, whatever its
    // class or visibility; the caller checks that it is visible.
    static BOOL CALLBACK MatchFrame(HWND window, LPARAM context) {
        auto* self = reinterpret_cast<EditorProcess*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != self->process_.dwProcessId) return TRUE;
        self->found_ = window;
        return FALSE;
    }

    PROCESS_INFORMATION process_{};
    bool started_ = false;
    HWND found_ = nullptr;
    HWND boxFound_ = nullptr;
};

// The default "(missing)" makes an absent key differ from one saved with an empty value.
std::wstring Read(const std::wstring& file, const wchar_t* key) {
    wchar_t value[64] = {};
    GetPrivateProfileStringW(L"Edited", key, L"(missing)", value, 64, file.c_str());
    return value;
}

TEST(PresetEditor, SavesWhatTheWindowSetWhenClosed) {
    // Declared before the editor and so destroyed after it: the process has ended by the time the
    // folder goes out of scope.
    ScratchFolder scratch;
    const std::wstring file = scratch.path("presets.ini").wstring();
    WriteFileBytes(scratch.path("presets.ini"),
                   "[Other]\r\nDryOut=10\r\n[Edited]\r\nDryOut=50\r\nVolL=80\r\nVolR=80\r\nLFrec=900\r\nRFrec=900\r\n"
                   "InvertL=0\r\nInvertR=0\r\nDisMain=0\r\nLockCh=0\r\n");
    EditorProcess editor(file, L"Edited");
    ASSERT_TRUE(editor.started());
    HWND frame = editor.WaitForFrame();
    ASSERT_NE(frame, nullptr);
    // The value is a class atom in place of a name: 0x8002 is 32770, the same class that the
    // message box search spells as "#32770".
    HWND settings = FindWindowExW(frame, nullptr, reinterpret_cast<LPCWSTR>(uintptr_t{0x8002}), nullptr);  // the dialog class
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(IsWindowVisible(settings));

    // The pair of codes that ends a thumb drag. These messages carry only numbers and window
    // handles, which is why they work across the process boundary.
    const auto drag = {unsigned{TREMOLO_TB_THUMBPOSITION}, unsigned{TREMOLO_TB_ENDTRACK}};
    host_windows::MoveSlider(settings, kDryOutSlider, 30, drag);  // 70 %
    host_windows::MoveSlider(settings, kVolLSlider, 0, drag);     // 100 %
    host_windows::Click(settings, kInvertRBox);
    host_windows::Click(settings, kMuteBox);
    PostMessageW(frame, WM_CLOSE, 0, 0);
    // The file is read only after the editor has ended, because closing is what saves it.
    EXPECT_EQ(editor.WaitForExit(), 0);

    EXPECT_EQ(Read(file, L"DryOut"), L"70");
    EXPECT_EQ(Read(file, L"VolL"), L"100");
    // VolR keeps its 80 although VolL moved to 100, since LockCh is 0 and the channels are not
    // linked.
    EXPECT_EQ(Read(file, L"VolR"), L"80");
    EXPECT_EQ(Read(file, L"InvertR"), L"1");
    EXPECT_EQ(Read(file, L"DisMain"), L"1");
    EXPECT_EQ(Read(file, L"LockCh"), L"0");
    wchar_t other[16] = {};
    GetPrivateProfileStringW(L"Other", L"DryOut", L"", other, 16, file.c_str());
    EXPECT_STREQ(other, L"10");  // the rest of the file is left alone
}

// A section name the 8-bit file's code page lacks would be saved as '?':
// the save is refused, the window stays open, and the box says why.
TEST(PresetEditor, SaysWhyAPresetCannotBeSaved) {
    ScratchFolder scratch;
    const std::wstring file = scratch.path("presets.ini").wstring();
    const std::string before = "[Other]\r\nDryOut=10\r\n";
    WriteFileBytes(scratch.path("presets.ini"), before);
    const std::wstring section = L"\u041C\u044F\u0433\u043A\u0438\u0439";
    EditorProcess editor(file, section);
    ASSERT_TRUE(editor.started());
    HWND frame = editor.WaitForFrame();
    ASSERT_NE(frame, nullptr);

    // Posted, not sent: a sent message would not return while the editor waits in its message box,
    // and the test could never read the box.
    PostMessageW(frame, WM_CLOSE, 0, 0);
    const std::wstring shown = editor.WaitForMessageBoxText();

    EXPECT_NE(shown.find(L"could not be saved"), std::wstring::npos);
    EXPECT_NE(shown.find(L"no characters for the section name \"" + section + L"\""), std::wstring::npos);
    // Comparing all bytes shows that the refused save left no partial section behind.
    EXPECT_EQ(ReadFileBytes(scratch.path("presets.ini")), before);
}

}  // namespace

