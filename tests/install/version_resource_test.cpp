// The version resources of the DLL and the editor, as Windows' file
// properties read them, carry the project version.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tremolo_version.h"

namespace {

std::wstring BesideThisProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.rfind(L'\\') + 1) + name;
}

std::vector<unsigned char> VersionResource(const std::wstring& file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<unsigned char> data(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, data.data())) data.clear();
    return data;
}

std::wstring Widened(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

class VersionResourceTest : public testing::TestWithParam<const wchar_t*> {};

TEST_P(VersionResourceTest, FixedVersionIsTheProjects) {
    std::vector<unsigned char> data = VersionResource(BesideThisProgram(GetParam()));
    ASSERT_FALSE(data.empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(TREMOLO_VERSION_MAJOR << 16 | TREMOLO_VERSION_MINOR));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(TREMOLO_VERSION_PATCH << 16));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
}

TEST_P(VersionResourceTest, VersionTextsAreTheProjects) {
    std::vector<unsigned char> data = VersionResource(BesideThisProgram(GetParam()));
    ASSERT_FALSE(data.empty());
    for (const char* name : {"FileVersion", "ProductVersion"}) {
        SCOPED_TRACE(name);
        const std::wstring query = L"\\StringFileInfo\\040904B0\\" + Widened(name);
        wchar_t* text = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&text), &length));
        EXPECT_EQ(std::wstring(text), Widened(TREMOLO_VERSION));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, VersionResourceTest, testing::Values(L"Tremolo.dll", L"tremolo-edit.exe"));

}  // namespace
