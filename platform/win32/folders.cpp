#include "platform/folders.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

namespace tremolo::platform {

const PathForm kSystemPathForm{u'\\', true};
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

constexpr int kCommonAppData = 35;  // CSIDL_COMMON_APPDATA

}  // namespace

std::u16string CommonDataFolder(void* ownerWindow) {
    wchar_t folder[MAX_PATH];
    if (!SHGetSpecialFolderPathW(static_cast<HWND>(ownerWindow), folder, kCommonAppData, TRUE)) return {};
    return reinterpret_cast<const char16_t*>(folder);
}

EntryKind FindEntry(const std::u16string& path) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(Wide(path), &found);
    if (search == INVALID_HANDLE_VALUE) return EntryKind::Missing;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory : EntryKind::File;
}

void CreateFolder(const std::u16string& path) { CreateDirectoryW(Wide(path), nullptr); }

std::u16string ModuleFileName(const void* address, std::size_t limitChars) {
    HMODULE module = nullptr;
    if (address != nullptr &&
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return {};
    // One unit more than the limit: a name that fills it was cut.
    std::vector<wchar_t> name(limitChars + 1);
    const DWORD length = GetModuleFileNameW(module, name.data(), DWORD(name.size()));
    if (length == 0 || length > limitChars) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(name.data()), length);
}

}  // namespace tremolo::platform
