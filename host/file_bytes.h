// Preset files, read whole: they are small, and every reader here (pugixml,
// the registry import) takes a buffer.
#pragma once

#include <optional>
#include <string>

// No preset file is larger; a larger one is refused rather than read.
inline constexpr std::size_t kMaxPresetFileBytes = std::size_t(16) << 20;

// Nothing when there is no file at path. Throws HostError naming the file
// when it is there but cannot be read, or is far larger than any preset file.
std::optional<std::string> ReadFileIfPresent(const std::string& path);

// As ReadFileIfPresent, and a missing file is an error too.
std::string ReadExistingFile(const std::string& path);
