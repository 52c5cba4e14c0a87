// Files for the profile store's tests, on either target: a fresh folder
// under the system's temporary folder, and the bytes of profile files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return folder_; }
    // A full path: a bare name would send the Win32 functions to the Windows folder.
    std::u16string File(std::string_view name) const { return (folder_ / name).u16string(); }

private:
    std::filesystem::path folder_;
};

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// Profile file bytes with a byte-order mark.
std::string Utf16LeFile(std::u16string_view text);
std::string Utf16BeFile(std::u16string_view text);
std::string Utf8File(std::string_view utf8);

// Text for failure messages: ASCII as it is, everything else escaped.
std::string Printable(std::u16string_view text);
