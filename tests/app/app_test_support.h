// What the data-folder and language tests share: where the common data
// folder is, the files this build makes for them, unique names.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Points the code under test at `scratch` as its common data folder where a
// program may choose one (natively, through the environment setting), and
// returns the folder that it will use: `scratch`, or Windows' own.
std::filesystem::path UseCommonDataFolder(const std::filesystem::path& scratch);

// A language library that this build makes in `folder` (the build's bin/),
// by its base name: a resource-only DLL on Windows, a .res file elsewhere.
std::filesystem::path BuiltLanguageLibrary(const std::filesystem::path& folder, std::string_view baseName);

// A folder or file name that no other run uses.
std::string UniqueName(std::string_view prefix);

std::filesystem::path ProgramFolder();

// What a test writes into Language.ini's Path.
void WriteLanguageIni(const std::filesystem::path& iniFile, const std::u16string& libraryPath);

// The product name in appdatadefault.ini beside this program, and the
// product's folder, for the length of a test.
class HostSettings {
public:
    HostSettings(const std::filesystem::path& company, const std::string& product);
    ~HostSettings();
    HostSettings(const HostSettings&) = delete;
    HostSettings& operator=(const HostSettings&) = delete;

private:
    const std::filesystem::path file_;
    const std::filesystem::path productFolder_;
};
