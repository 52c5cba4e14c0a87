// A fresh folder for a test's files, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

#include "plugin/host_contract.h"

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path path(const std::string& name) const { return folder_ / name; }

private:
    std::filesystem::path folder_;
};

// A path as the plug-in's text type, kept alive by the returned string.
std::u16string PluginPath(const std::filesystem::path& path);
inline const TremoloChar* AsPluginText(const std::u16string& text) {
    return reinterpret_cast<const TremoloChar*>(text.c_str());
}

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
