#include "app/data_paths.h"

#include "app/path_rules.h"
#include "platform/folders.h"
#include "platform/profile_store.h"

using tremolo::platform::ProfileReader;

namespace tremolo::app {
namespace {

constexpr char16_t kCompanyFolder[] = u"Quorvel";
constexpr char16_t kProductSettingsFile[] = u"appdatadefault.ini";
constexpr char16_t kDefaultProductName[] = u"Brisolde 5.0";
constexpr std::size_t kProductNameBufferChars = 99;

// An empty settings path would send the Win32 reader to the Windows folder.
std::u16string ProductNameIn(const std::u16string& settingsFile) {
    if (settingsFile.empty()) return kDefaultProductName;
    return ProfileReader(settingsFile.c_str())
        .GetString(u"General", u"Name", kDefaultProductName, kProductNameBufferChars);
}

// The folder's path once it exists or a creation was tried; empty when the
// path is too long to probe.
std::u16string MadeFolder(std::u16string path) {
    path = WithinPathLimit(std::move(path));
    if (!path.empty() && !DirectoryExists(path)) platform::CreateFolder(path);
    return path;
}

}  // namespace

bool DirectoryExists(std::u16string_view path) {
    if (path.size() > kMaxPathChars) return false;
    return platform::FindEntry(std::u16string(WithoutTrailingSeparator(path, platform::kSystemPathForm))) ==
           platform::EntryKind::Directory;
}

std::u16string PathBesideModule(std::u16string_view name, const void* module) {
    if (IsFullPath(name, platform::kSystemPathForm)) return WithinPathLimit(std::u16string(name));
    const std::u16string moduleFile = platform::ModuleFileName(module, kMaxPathChars);
    if (moduleFile.empty()) return {};
    return WithinPathLimit(BesideFile(moduleFile, name, platform::kSystemPathForm));
}

std::u16string GetDataFilePath(const char16_t* fileName, const char16_t* productName, void* ownerWindow) {
    return GetDataFilePath(fileName, productName, ownerWindow, PathBesideModule(kProductSettingsFile, nullptr));
}

std::u16string GetDataFilePath(const char16_t* fileName, const char16_t* productName, void* ownerWindow,
                               const std::u16string& productSettingsFile) {
    if (fileName == nullptr) return {};
    const std::u16string common = WithinPathLimit(platform::CommonDataFolder(ownerWindow));
    if (common.empty()) return {};
    // The company folder comes first: it is made even when the product name
    // cannot be read.
    const std::u16string company = MadeFolder(Joined(common, kCompanyFolder, platform::kSystemPathForm));
    if (company.empty()) return {};
    const std::u16string product =
        MadeFolder(Joined(company, productName ? std::u16string(productName) : ProductNameIn(productSettingsFile),
                          platform::kSystemPathForm));
    if (product.empty()) return {};
    return WithinPathLimit(Joined(product, fileName, platform::kSystemPathForm));
}

}  // namespace tremolo::app
