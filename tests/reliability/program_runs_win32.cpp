/*
 * Starts every process before waiting on the handles in command order, so the runs overlap and
 * each code lines up with its command.
 */
#include <windows.h>

#include "tests/reliability/program_runs.h"

namespace {

// Each char becomes one wchar_t with no code page conversion, which suits ASCII text.
std::wstring Widened(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Each argument quoted; the tests' arguments hold no quotes of their own.
std::wstring CommandLine(const std::vector<std::string>& command) {
    std::wstring line;
    // For example, {a.exe, x y} becomes "a.exe" "x y", so spaces do not split an argument.
    for (const std::string& argument : command) line += (line.empty() ? L"\"" : L" \"") + Widened(argument) + L"\"";
    return line;
}

}  // namespace

std::string ProgramBeside(const std::string& name) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A truncated path returns MAX_PATH and is treated like a failure (0): no folder, just the
    // name with .exe.
    const std::string program(path, length < MAX_PATH ? length : 0);
    return program.substr(0, program.find_last_of("\\/") + 1) + name + ".exe";
}

std::vector<int> RunAtOnce(const std::vector<std::vector<std::string>>& commands) {
    std::vector<HANDLE> children;
    for (const std::vector<std::string>& command : commands) {
        // CreateProcessW may write into this buffer, so it must be a modifiable string.
        std::wstring line = CommandLine(command);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            children.push_back(nullptr);
            continue;
        }
        CloseHandle(process.hThread);
        children.push_back(process.hProcess);
    }
    std::vector<int> codes;
    for (const HANDLE child : children) {
        // Stays -1 after the cast to int when the process never started.
        DWORD code = DWORD(-1);
        if (child != nullptr && WaitForSingleObject(child, INFINITE) == WAIT_OBJECT_0) GetExitCodeProcess(child, &code);
        if (child != nullptr) CloseHandle(child);
        codes.push_back(int(code));
    }
    return codes;
}
