// tremolo-edit: edits one preset of an INI file with the plug-in's own
// settings window, and saves it when the window is closed.
//
//   tremolo-edit.exe FILE.ini SECTION
//   tremolo-edit.exe              (asks for the file, then offers its presets)
//
// The plug-in is the Tremolo.dll beside this program. Closing the window
// saves; the exit code is 0 when the preset was saved. A program of the
// window subsystem, so that a double-click opens no console: messages go to
// standard error when there is one, else to a message box.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/open_file_dialog.h"
#include "plugin/host_contract.h"

namespace {

const wchar_t kFrameClass[] = L"TremoloPresetEditor";
// The preset of a new file, as the reference host names it too.
const wchar_t kDefaultSection[] = L"Preset";
// The chooser's controls in the frame, before a preset is open.
constexpr int kSectionList = 100;
constexpr int kOpenButton = IDOK;

struct Plugin {
    HMODULE module = nullptr;
    InitializeFn Initialize = nullptr;
    SavePresetFn SavePreset = nullptr;
    FreeFn Free = nullptr;
    CreateSettingsWindowFn CreateSettingsWindow = nullptr;
};

struct Session {
    Plugin plugin;
    std::wstring file;
    std::wstring section;                // empty while the chooser is shown
    std::vector<std::wstring> sections;  // what the chooser offers
    EffectSettings* record = nullptr;
    HWND settings = nullptr;
    bool saved = false;
    bool failed = false;  // the preset could not be opened
};

Session g_session;

template <typename Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

std::wstring BesideProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return name;
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

bool LoadPlugin(Plugin& plugin) {
    plugin.module = LoadLibraryW(BesideProgram(L"Tremolo.dll").c_str());
    return plugin.module != nullptr && Resolve(plugin.module, "Initialize", plugin.Initialize) &&
           Resolve(plugin.module, "SavePreset", plugin.SavePreset) && Resolve(plugin.module, "Free", plugin.Free) &&
           Resolve(plugin.module, "CreateSettingsWindow", plugin.CreateSettingsWindow);
}

// Why the plug-in could not save, from the error it left: the system's
// words, or the name the file cannot hold.
std::wstring WhyNotSaved(DWORD error, const std::wstring& section) {
    if (error == ERROR_NO_UNICODE_TRANSLATION)
        return L"its 8-bit text has no characters for the section name \"" + section +
               L"\" (a new file, or one in UTF-16, holds any name).";
    if (error == ERROR_SUCCESS) return L"the plug-in refused.";
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring why = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error) + L".";
    LocalFree(text);
    return why;
}

// A failed save keeps the window open, so that nothing the user set is lost.
bool SaveAndClose(HWND frame) {
    Session& s = g_session;
    SetLastError(ERROR_SUCCESS);
    if (!s.plugin.SavePreset(s.file.c_str(), s.section.c_str(), nullptr, s.record)) {
        const std::wstring why = WhyNotSaved(GetLastError(), s.section);
        MessageBoxW(frame, (L"The preset could not be saved to " + s.file + L": " + why).c_str(), L"Tremolo",
                    MB_ICONERROR | MB_OK);
        return false;
    }

    s.saved = true;
    DestroyWindow(frame);
    return true;
}

void MarkChanged(HWND frame) {
    SetWindowTextW(frame, (L"Tremolo preset " + g_session.section + L" (changed)").c_str());
}

void Report(const std::wstring& message) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE)
        std::fwprintf(stderr, L"tremolo-edit: %ls\n", message.c_str());
    else
        MessageBoxW(nullptr, message.c_str(), L"Tremolo preset editor", MB_ICONERROR | MB_OK);
}

// The frame's client area takes the settings window's size.
void PlaceAndShow(HWND frame, HWND settings) {
    RECT child{};
    GetWindowRect(settings, &child);
    RECT outer{0, 0, child.right - child.left, child.bottom - child.top};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(frame, GWL_STYLE)), FALSE, 0);
    SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(settings, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    ShowWindow(frame, SW_SHOW);
}

// The session's preset in the settings window, filling the frame.
bool OpenPreset(HWND frame) {
    Session& s = g_session;
    const wchar_t* fault = nullptr;
    if (!s.plugin.Initialize(s.file.c_str(), s.section.c_str(), nullptr, &s.record) || s.record == nullptr)
        fault = L"the preset could not be read";
    else if ((s.settings = s.plugin.CreateSettingsWindow(frame, s.record)) == nullptr)
        fault = L"the settings window could not be made";
    if (fault != nullptr) {
        Report(fault);
        s.failed = true;
        return false;
    }
    SetWindowTextW(frame, (L"Tremolo preset " + s.section).c_str());
    PlaceAndShow(frame, s.settings);
    return true;
}

// The chooser's selection opened in place of the chooser.
void OpenChosen(HWND frame) {
    Session& s = g_session;
    const LRESULT chosen = SendDlgItemMessageW(frame, kSectionList, LB_GETCURSEL, 0, 0);
    if (chosen == LB_ERR) return;
    s.section = s.sections[static_cast<std::size_t>(chosen)];
    DestroyWindow(GetDlgItem(frame, kSectionList));
    DestroyWindow(GetDlgItem(frame, kOpenButton));
    if (!OpenPreset(frame)) DestroyWindow(frame);
}

HWND AddControl(HWND frame, const wchar_t* windowClass, const wchar_t* text, DWORD style, RECT place, int id) {
    HWND control = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, place.left,
                                   place.top, place.right - place.left, place.bottom - place.top, frame,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    return control;
}

// A list of the file's presets and a button that opens the one chosen (a
// double-click or Enter does the same).
void ShowChooser(HWND frame) {
    Session& s = g_session;
    const std::wstring name = s.file.substr(s.file.find_last_of(L"\\/") + 1);
    SetWindowTextW(frame, (L"Tremolo: choose a preset of " + name).c_str());
    RECT client{};
    GetClientRect(frame, &client);
    const int margin = 8, buttonHeight = 26;
    HWND list = AddControl(frame, L"LISTBOX", L"", WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                           {margin, margin, client.right - margin, client.bottom - 2 * margin - buttonHeight},
                           kSectionList);
    for (const std::wstring& section : s.sections)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(section.c_str()));
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    AddControl(frame, L"BUTTON", L"Open", BS_DEFPUSHBUTTON,
               {client.right - margin - 90, client.bottom - margin - buttonHeight, client.right - margin,
                client.bottom - margin},
               kOpenButton);
    ShowWindow(frame, SW_SHOW);
    SetFocus(list);
}

LRESULT CALLBACK FrameProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (wParam == TREMOLO_SETTINGS_CHANGED && reinterpret_cast<HWND>(lParam) == g_session.settings)
                MarkChanged(frame);
            else if (g_session.record == nullptr &&
                     (LOWORD(wParam) == kOpenButton || wParam == MAKEWPARAM(kSectionList, LBN_DBLCLK)))
                OpenChosen(frame);
            return 0;
        // Closing the chooser saves nothing.
        case WM_CLOSE:
            if (g_session.record != nullptr)
                SaveAndClose(frame);
            else
                DestroyWindow(frame);
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(frame, message, wParam, lParam);
}

HWND CreateFrame(HINSTANCE instance) {
    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = FrameProcedure;
    frameClass.hInstance = instance;
    frameClass.lpszClassName = kFrameClass;
    frameClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (RegisterClassW(&frameClass) == 0) return nullptr;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    return CreateWindowExW(0, kFrameClass, L"Tremolo preset", style, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr,
                           nullptr, instance, nullptr);
}

int Fail(const wchar_t* message) {
    Report(message);
    return 2;
}

// The sections of an INI file, in their order; the list grows until the
// system's fits whole (it reports a cut list as the buffer's size less 2).
std::vector<std::wstring> SectionsOf(const std::wstring& file) {
    std::vector<wchar_t> names(4096);
    while (GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), file.c_str()) ==
               names.size() - 2 &&
           names.size() < (1u << 24))
        names.resize(names.size() * 2);
    std::vector<std::wstring> sections;
    for (const wchar_t* name = names.data(); *name != L'\0'; name += sections.back().size() + 1)
        sections.emplace_back(name);
    return sections;
}

// Without arguments: the file from the system's dialog, and its presets to
// choose from (a new preset for a file without one).
bool AskForPreset() {
    Session& s = g_session;
    const std::u16string file =
        tremolo::platform::AskForFileToOpen(nullptr, u"Open a Tremolo preset file", u"Presets", u"*.ini");
    if (file.empty()) return false;
    s.file.assign(file.begin(), file.end());
    s.sections = SectionsOf(s.file);
    if (s.sections.empty()) s.sections.emplace_back(kDefaultSection);
    return true;
}

int Run(HINSTANCE instance) {
    Session& s = g_session;
    if (!LoadPlugin(s.plugin)) return Fail(L"Tremolo.dll beside the program could not be loaded");
    HWND frame = CreateFrame(instance);
    if (frame == nullptr) return Fail(L"the window could not be made");
    if (s.section.empty())
        ShowChooser(frame);
    else if (!OpenPreset(frame))
        DestroyWindow(frame);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(s.settings != nullptr ? s.settings : frame, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The window went with its frame; the record is no longer written.
    if (s.record != nullptr) s.plugin.Free(s.record);
    return s.saved ? 0 : s.failed ? 2 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 1) {
        if (!AskForPreset()) return 1;
    } else if (argc == 3) {
        g_session.file = argv[1];
        g_session.section = argv[2];
    } else {
        Report(L"usage: tremolo-edit [FILE.ini SECTION]");
        return 2;
    }
    return Run(GetModuleHandleW(nullptr));
}
