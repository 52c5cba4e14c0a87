#include "host/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/host_error.h"
#include "platform/portable/file_descriptor.h"

namespace {

using tremolo::platform::FileDescriptor;

[[noreturn]] void FailReading(const std::string& path, const char* reason) {
    throw HostError("cannot read " + path + ": " + reason);
}

std::string ReadAll(const FileDescriptor& fd, const std::string& path) {
    std::string bytes;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = read(fd.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailReading(path, std::strerror(errno));
        if (got == 0) return bytes;
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxPresetFileBytes)
            FailReading(path, "too large for a preset file");
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

// Non-blocking, so that a pipe in the file's place cannot stall the open.
std::optional<std::string> ReadFileIfPresent(const std::string& path) {
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw HostError("cannot open " + path + ": " + std::strerror(errno));
    }
    struct stat status {};
    if (fstat(fd.get(), &status) != 0) FailReading(path, std::strerror(errno));
    if (S_ISDIR(status.st_mode)) FailReading(path, "it is a folder");
    return ReadAll(fd, path);
}

std::string ReadExistingFile(const std::string& path) {
    std::optional<std::string> bytes = ReadFileIfPresent(path);
    if (!bytes) throw HostError("cannot open " + path + ": " + std::strerror(ENOENT));
    return std::move(*bytes);
}
