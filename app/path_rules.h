// The path rules of the data folders, apart from any file system: what
// counts as a full path, where a file's folder ends, how long a path may be.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/folders.h"

namespace tremolo::app {

// Every path is held in a buffer of 260 UTF-16 units, terminator included.
inline constexpr std::size_t kMaxPathChars = 259;

// The path itself, or the empty string when it does not fit the buffer: a
// path cut short would name something else.
std::u16string WithinPathLimit(std::u16string path);

// "C:x..." (longer than two characters, ':' second) on drive systems; a
// leading separator elsewhere. "\x" and "\\x" are not full on drive systems.
bool IsFullPath(std::u16string_view name, platform::PathForm form);

// The path without one trailing separator, if it has one.
std::u16string_view WithoutTrailingSeparator(std::u16string_view path, platform::PathForm form);

// The name in the folder of `file` (everything up to its last separator), or
// the name alone when `file` has no separator.
std::u16string BesideFile(std::u16string_view file, std::u16string_view name, platform::PathForm form);

// folder, separator, name.
std::u16string Joined(std::u16string_view folder, std::u16string_view name, platform::PathForm form);

}  // namespace tremolo::app
