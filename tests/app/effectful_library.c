/* A language library whose start-up code leaves a trace: a file named
 * after the library with ".ran" added, beside it. Loaded as data, it must
 * leave none. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        WCHAR name[MAX_PATH + 8];
        const DWORD length = GetModuleFileNameW(instance, name, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return TRUE;
        lstrcatW(name, L".ran");
        const HANDLE trace = CreateFileW(name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (trace != INVALID_HANDLE_VALUE) CloseHandle(trace);
    }
    return TRUE;
}
