// tremolo-edit: edits one preset of an INI file with the plug-in's own
// settings window, and saves it when the window is closed.
//
//   tremolo-edit.exe FILE.ini SECTION
//
// The plug-in is the Tremolo.dll beside this program. Closing the window
// saves; the exit code is 0 when the preset was saved.
#include <windows.h>

#include <cstdio>
#include <string>

#include "plugin/host_contract.h"

namespace {

const wchar_t kFrameClass[] = L"TremoloPresetEditor";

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
    std::wstring section;
    EffectSettings* record = nullptr;
    HWND settings = nullptr;
    bool saved = false;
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

LRESULT CALLBACK FrameProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (wParam == TREMOLO_SETTINGS_CHANGED && reinterpret_cast<HWND>(lParam) == g_session.settings)
                MarkChanged(frame);
            return 0;
        case WM_CLOSE: SaveAndClose(frame); return 0;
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
    return CreateWindowExW(0, kFrameClass, (L"Tremolo preset " + g_session.section).c_str(), style, CW_USEDEFAULT,
                           CW_USEDEFAULT, 400, 300, nullptr, nullptr, instance, nullptr);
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

int Fail(const wchar_t* message) {
    std::fwprintf(stderr, L"tremolo-edit: %ls\n", message);
    return 2;
}

int Run(HINSTANCE instance) {
    Session& s = g_session;
    if (!LoadPlugin(s.plugin)) return Fail(L"Tremolo.dll beside the program could not be loaded");
    if (!s.plugin.Initialize(s.file.c_str(), s.section.c_str(), nullptr, &s.record) || s.record == nullptr)
        return Fail(L"the preset could not be read");
    HWND frame = CreateFrame(instance);
    s.settings = frame != nullptr ? s.plugin.CreateSettingsWindow(frame, s.record) : nullptr;
    if (s.settings == nullptr) {
        s.plugin.Free(s.record);
        return Fail(L"the settings window could not be made");
    }
    PlaceAndShow(frame, s.settings);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(s.settings, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The window went with its frame; the record is no longer written.
    s.plugin.Free(s.record);
    return s.saved ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fwprintf(stderr, L"usage: tremolo-edit FILE.ini SECTION\n");
        return 2;
    }
    g_session.file = argv[1];
    g_session.section = argv[2];
    return Run(GetModuleHandleW(nullptr));
}
