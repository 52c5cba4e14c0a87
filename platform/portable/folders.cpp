// POSIX folders. The common data folder follows the rule of
// common_data_folder.h.
#include "platform/folders.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/portable/common_data_folder.h"
#include "text/utf_codec.h"

namespace tremolo::platform {

const PathForm kSystemPathForm{u'/', false};

using namespace tremolo::text;

namespace {

constexpr const char* kCommonDataVariable = "TREMOLO_COMMON_DATA";
constexpr std::string_view kXdgDefaultDataDirs = "/usr/local/share";

// The XDG rules ignore relative entries.
std::string FirstFullPath(std::string_view list) {
    while (!list.empty()) {
        const std::size_t end = list.find(':');
        const std::string_view entry = list.substr(0, end);
        if (entry.starts_with('/')) return std::string(entry);
        // The last entry has no colon after it. Without this stop, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would never end. "share:/opt/data" passes over
        // "share" and returns "/opt/data".
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return {};
}

bool IsDirectory(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string ExecutableFileName() {
    std::vector<char> name(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", name.data(), name.size());
    // readlink cuts a long name without an error and adds no terminator, so a result that fills
    // the buffer counts as cut and is refused.
    if (length <= 0 || std::size_t(length) >= name.size()) return {};
    return std::string(name.data(), std::size_t(length));
}

// The loader's name for the main program is empty (dladdr would give its
// name as started, which may be relative): that one comes from /proc.
std::string ModuleFileNameAt(const void* address) {
    Dl_info info;
    link_map* module = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 || module == nullptr)
        return {};
    return module->l_name[0] == '\0' ? ExecutableFileName() : std::string(module->l_name);
}

// The folder of the module that holds this code, links resolved: the loader
// may have opened it by any path.
std::string OwnModuleFolder() {
    // A static object lies in the module's own image, so its address leads the loader to this
    // library; a local on the stack would not.
    static const int marker = 0;
    const std::string file = ModuleFileNameAt(&marker);
    char* resolved = file.empty() ? nullptr : realpath(file.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string folder(resolved);
    // realpath allocated the result because it was given no buffer, so it is freed here once
    // copied.
    std::free(resolved);
    return folder.substr(0, folder.rfind('/'));
}

}  // namespace

std::string CommonDataFolderFor(const CommonDataSettings& settings) {
    if (settings.configured && *settings.configured == '/') return settings.configured;
    // The match is exact: a module in a subfolder of the packaged folder falls through to the XDG
    // rule.
    if (settings.moduleFolder == TREMOLO_PACKAGED_LIBDIR) return TREMOLO_PACKAGED_DATA;
    std::string folder = settings.xdgDataDirs ? FirstFullPath(settings.xdgDataDirs) : std::string();
    return folder.empty() ? std::string(kXdgDefaultDataDirs) : folder;
}

std::u16string CommonDataFolder(void*) {
    // Kept in a named variable because the settings hold only a view of it.
    const std::string module = OwnModuleFolder();
    const std::string folder =
        CommonDataFolderFor({std::getenv(kCommonDataVariable), std::getenv("XDG_DATA_DIRS"), module});
    // Makes the last level only, so the parent must exist. The result is ignored because the check
    // below decides: a folder that another process made meanwhile is accepted, and a failure gives
    // an empty string.
    if (!IsDirectory(folder)) mkdir(folder.c_str(), 0777);
    return IsDirectory(folder) ? Utf8ToUtf16(folder) : std::u16string();
}

EntryKind FindEntry(const std::u16string& path) {
    struct stat status;
    // Any failure counts as missing, including a parent folder that may not be searched.
    if (stat(Utf16ToUtf8(path).c_str(), &status) != 0) return EntryKind::Missing;
    return S_ISDIR(status.st_mode) ? EntryKind::Directory : EntryKind::File;
}

void CreateFolder(const std::u16string& path) { mkdir(Utf16ToUtf8(path).c_str(), 0777); }

std::u16string ModuleFileName(const void* address, std::size_t limitChars) {
    const std::u16string name = Utf8ToUtf16(address ? ModuleFileNameAt(address) : ExecutableFileName());
    // The limit counts UTF-16 units, not bytes; a longer name gives an empty string, never a cut
    // one.
    return name.size() <= limitChars ? name : std::u16string();
}

}  // namespace tremolo::platform
