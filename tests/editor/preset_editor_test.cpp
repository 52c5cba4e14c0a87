// The preset editor as a user runs it: started on a preset, or with no
// arguments (a double-click) through the system's open-file dialog and the
// editor's list of the file's presets; its settings window moved and
// clicked from outside the process, closed, and the file it saved read back.
#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/ui/host_windows.h"
#include "base/window_messages.h"
#include "ui/settings_dialog_layout.h"

namespace {

using namespace tremolo::ui;

constexpr wchar_t kFrameClass[] = L"TremoloPresetEditor";
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kSectionList = 100;

class EditorProcess {
public:
    EditorProcess(const std::wstring& file, const std::wstring& section)
        : EditorProcess(L"tremolo-edit.exe \"" + file + L"\" \"" + section + L"\"") {}
    // As a double-click starts it.
    EditorProcess() : EditorProcess(std::wstring(L"tremolo-edit.exe")) {}

    explicit EditorProcess(std::wstring command) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process_) != FALSE;
    }
    ~EditorProcess() {
        if (!started_) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 9);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    bool started() const { return started_; }

    // The editor's top-level window of the class, once it is on the screen.
    HWND WaitForWindow(const wchar_t* windowClass = kFrameClass) {
        windowClass_ = windowClass;
        for (int attempt = 0; attempt < 200; ++attempt) {
            found_ = nullptr;
            EnumWindows(&EditorProcess::MatchWindow, reinterpret_cast<LPARAM>(this));
            if (found_ != nullptr && IsWindowVisible(found_)) return found_;
            Sleep(50);
        }
        return nullptr;
    }

    // The texts of the message box the editor shows, once it is there (the
    // box is left open); empty if none came.
    std::wstring WaitForMessageBoxText() {
        std::wstring texts;
        if (HWND box = WaitForWindow(kDialogClass))
            EnumChildWindows(box, &EditorProcess::AppendText, reinterpret_cast<LPARAM>(&texts));
        return texts;
    }

    // The exit code, or -1 if it did not end in time.
    long WaitForExit() {
        if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    static BOOL CALLBACK AppendText(HWND window, LPARAM context) {
        wchar_t text[1024] = {};
        GetWindowTextW(window, text, 1024);
        *reinterpret_cast<std::wstring*>(context) += std::wstring(text) + L"\n";
        return TRUE;
    }

    static BOOL CALLBACK MatchWindow(HWND window, LPARAM context) {
        auto* self = reinterpret_cast<EditorProcess*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (owner != self->process_.dwProcessId || self->windowClass_ != name) return TRUE;
        self->found_ = window;
        return FALSE;
    }

    PROCESS_INFORMATION process_{};
    bool started_ = false;
    std::wstring windowClass_;
    HWND found_ = nullptr;
};

// The settings window in the editor's frame, once it is there.
HWND WaitForSettings(HWND frame) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        HWND settings = FindWindowExW(frame, nullptr, reinterpret_cast<LPCWSTR>(uintptr_t{0x8002}), nullptr);  // the dialog class
        if (settings != nullptr && IsWindowVisible(settings)) return settings;
        Sleep(50);
    }
    return nullptr;
}

// The file name typed into the open-file dialog, and its Open button.
void ChooseInDialog(HWND dialog, const std::wstring& file) {
    // The file name box: a combo box in the dialogs of today, an edit box in
    // the older form.
    HWND box = GetDlgItem(dialog, cmb13);
    if (box == nullptr) box = GetDlgItem(dialog, edt1);
    ASSERT_NE(box, nullptr);
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

std::vector<std::wstring> ListedItems(HWND list) {
    std::vector<std::wstring> items;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[64] = {};
        if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 64) SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

constexpr char kPresetFile[] =
    "[Other]\r\nDryOut=10\r\n[Edited]\r\nDryOut=50\r\nVolL=80\r\nVolR=80\r\nLFrec=900\r\nRFrec=900\r\n"
    "InvertL=0\r\nInvertR=0\r\nDisMain=0\r\nLockCh=0\r\n";

std::wstring Read(const std::wstring& file, const wchar_t* key) {
    wchar_t value[64] = {};
    GetPrivateProfileStringW(L"Edited", key, L"(missing)", value, 64, file.c_str());
    return value;
}

// Changes the [Edited] preset in the open settings window, closes the
// editor, and checks what it saved.
void EditAndClose(EditorProcess& editor, HWND frame, const std::wstring& file) {
    HWND settings = WaitForSettings(frame);
    ASSERT_NE(settings, nullptr);

    const auto drag = {unsigned{TREMOLO_TB_THUMBPOSITION}, unsigned{TREMOLO_TB_ENDTRACK}};
    host_windows::MoveSlider(settings, kDryOutSlider, 30, drag);  // 70 %
    host_windows::MoveSlider(settings, kVolLSlider, 0, drag);     // 100 %
    host_windows::Click(settings, kInvertRBox);
    host_windows::Click(settings, kMuteBox);
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(editor.WaitForExit(), 0);

    EXPECT_EQ(Read(file, L"DryOut"), L"70");
    EXPECT_EQ(Read(file, L"VolL"), L"100");
    EXPECT_EQ(Read(file, L"VolR"), L"80");
    EXPECT_EQ(Read(file, L"InvertR"), L"1");
    EXPECT_EQ(Read(file, L"DisMain"), L"1");
    EXPECT_EQ(Read(file, L"LockCh"), L"0");
    wchar_t other[16] = {};
    GetPrivateProfileStringW(L"Other", L"DryOut", L"", other, 16, file.c_str());
    EXPECT_STREQ(other, L"10");  // the rest of the file is left alone
}

// The open-file dialog of an editor started as a double-click starts it.
HWND OpenFileDialogOf(EditorProcess& editor) { return editor.started() ? editor.WaitForWindow(kDialogClass) : nullptr; }

class PresetEditor : public testing::Test {
protected:
    void SetUp() override { WriteFileBytes(scratch.path("presets.ini"), kPresetFile); }
    const ScratchFolder scratch;
    const std::wstring file = scratch.path("presets.ini").wstring();
};

TEST_F(PresetEditor, SavesWhatTheWindowSetWhenClosed) {
    EditorProcess editor(file, L"Edited");
    ASSERT_TRUE(editor.started());
    HWND frame = editor.WaitForWindow();
    ASSERT_NE(frame, nullptr);
    EditAndClose(editor, frame, file);
}

TEST_F(PresetEditor, WithoutArgumentsAsksForTheFileAndOffersItsPresets) {
    EditorProcess editor;
    HWND dialog = OpenFileDialogOf(editor);
    ASSERT_NE(dialog, nullptr);
    ChooseInDialog(dialog, file);

    HWND frame = editor.WaitForWindow();
    ASSERT_NE(frame, nullptr);
    HWND list = GetDlgItem(frame, kSectionList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListedItems(list), (std::vector<std::wstring>{L"Other", L"Edited"}));
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    PostMessageW(frame, WM_COMMAND, IDOK, 0);
    EditAndClose(editor, frame, file);
}

TEST_F(PresetEditor, ACancelledFileDialogEndsWithoutSaving) {
    EditorProcess editor;
    HWND dialog = OpenFileDialogOf(editor);
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(editor.WaitForExit(), 1);
    EXPECT_EQ(ReadFileBytes(scratch.path("presets.ini")), kPresetFile);
}

// A section name the 8-bit file's code page lacks would be saved as '?':
// the save is refused, the window stays open, and the box says why.
TEST_F(PresetEditor, SaysWhyAPresetCannotBeSaved) {
    const std::string before = "[Other]\r\nDryOut=10\r\n";
    WriteFileBytes(scratch.path("presets.ini"), before);
    const std::wstring section = L"\u041C\u044F\u0433\u043A\u0438\u0439";
    EditorProcess editor(file, section);
    ASSERT_TRUE(editor.started());
    HWND frame = editor.WaitForWindow();
    ASSERT_NE(frame, nullptr);

    PostMessageW(frame, WM_CLOSE, 0, 0);
    const std::wstring shown = editor.WaitForMessageBoxText();

    EXPECT_NE(shown.find(L"could not be saved"), std::wstring::npos);
    EXPECT_NE(shown.find(L"no characters for the section name \"" + section + L"\""), std::wstring::npos);
    EXPECT_EQ(ReadFileBytes(scratch.path("presets.ini")), before);
}

}  // namespace
