// A fresh folder for a test's files, removed with everything in it.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "base/abi_types.h"

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return folder_; }
    std::filesystem::path path(std::string_view name) const { return folder_ / name; }
    // A full path as UTF-16: a bare name would send the Win32 profile
    // functions to the Windows folder.
    std::u16string File(std::string_view name) const { return path(name).u16string(); }
    std::filesystem::path operator/(std::string_view name) const { return path(name); }
    // Names directly inside, hidden ones included.
    std::set<std::string> Entries() const;
    // Each entry's name with its bytes (empty for a folder).
    std::map<std::string, std::string> Contents() const;

private:
    std::filesystem::path folder_;
};

// A path as the plug-in's text type, kept alive by the returned string.
std::u16string PluginPath(const std::filesystem::path& path);
inline const TremoloChar* AsPluginText(const std::u16string& text) {
    return reinterpret_cast<const TremoloChar*>(text.c_str());
}

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
