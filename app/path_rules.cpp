#include "app/path_rules.h"

namespace tremolo::app {

std::u16string WithinPathLimit(std::u16string path) { return path.size() <= kMaxPathChars ? path : std::u16string(); }

bool IsFullPath(std::u16string_view name, platform::PathForm form) {
    if (form.fullPathHasDrive) return name.size() > 2 && name[1] == u':';
    return name.starts_with(form.separator);
}

std::u16string_view WithoutTrailingSeparator(std::u16string_view path, platform::PathForm form) {
    if (path.ends_with(form.separator)) path.remove_suffix(1);
    return path;
}

std::u16string BesideFile(std::u16string_view file, std::u16string_view name, platform::PathForm form) {
    const std::size_t lastSeparator = file.rfind(form.separator);
    if (lastSeparator == std::u16string_view::npos) return std::u16string(name);
    std::u16string path(file.substr(0, lastSeparator + 1));
    return path.append(name);
}

std::u16string Joined(std::u16string_view folder, std::u16string_view name, platform::PathForm form) {
    std::u16string path(folder);
    path += form.separator;
    return path.append(name);
}

}  // namespace tremolo::app
