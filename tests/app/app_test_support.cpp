#include "tests/app/app_test_support.h"

#include <random>

#include "platform/folders.h"
#include "platform/profile_store.h"
#include "tests/support/temp_folder.h"

using tremolo::platform::ProfileWriter;

std::string UniqueName(std::string_view prefix) {
    std::random_device random;
    return std::string(prefix) + std::to_string(random());
}

std::filesystem::path ProgramFolder() {
    return std::filesystem::path(tremolo::platform::ModuleFileName(nullptr, 32767)).parent_path();
}

void WriteLanguageIni(const std::filesystem::path& iniFile, const std::u16string& libraryPath) {
    ProfileWriter writer(iniFile.u16string().c_str());
    writer.WriteString(u"Language", u"Path", libraryPath.c_str());
    if (!writer.Commit()) throw std::runtime_error("cannot write " + iniFile.string());
}

HostSettings::HostSettings(const std::filesystem::path& company, const std::string& product)
    : file_(ProgramFolder() / "appdatadefault.ini"), productFolder_(company / product) {
    WriteFileBytes(file_, "[General]\r\nName=" + product + "\r\n");
}

HostSettings::~HostSettings() {
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
    std::filesystem::remove_all(productFolder_, ignored);
}
