// The rule that picks the machine's common data folder on POSIX systems,
// apart from the environment and the loader so that tests can state it.
#pragma once

#include <string>
#include <string_view>

namespace tremolo::platform {

// What the rule reads: TREMOLO_COMMON_DATA and XDG_DATA_DIRS (null when not
// set) and the folder of the module that asks, with its links resolved.
struct CommonDataSettings {
    const char* configured;
    const char* xdgDataDirs;
    std::string_view moduleFolder;
};

// TREMOLO_COMMON_DATA when set to a full path. A module in the library folder
// of the system's packages (TREMOLO_PACKAGED_LIBDIR) was installed by the
// package manager, and keeps its state in the folder that its package owns
// and removes on purge (TREMOLO_PACKAGED_DATA). Anything else (a build tree,
// an install under another prefix) takes the first full path in
// XDG_DATA_DIRS, else that list's default "/usr/local/share": the
// machine-wide data folder that the XDG rules prefer, and the one meant for
// data installed outside the package manager.
std::string CommonDataFolderFor(const CommonDataSettings& settings);

}  // namespace tremolo::platform
