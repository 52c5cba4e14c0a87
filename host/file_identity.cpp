#include "host/file_identity.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

FileIdentity Existing(const struct stat& status) { return {status.st_dev, status.st_ino, {}}; }

// Where a chain of links to a file yet to be made ends.
fs::path EndOfLinks(fs::path path) {
    std::error_code error;
    for (int i = 0; i < kMaxLinks && fs::is_symlink(fs::symlink_status(path, error)); ++i) {
        const fs::path next = fs::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) return Existing(status);
    const fs::path made = EndOfLinks(path);
    if (made.filename().empty()) return std::nullopt;  // a folder's name, and no folder there
    const fs::path folder = made.has_parent_path() ? made.parent_path() : fs::path(".");
    if (stat(folder.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, made.filename().native()};
}

std::optional<FileIdentity> IdentityOf(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return std::nullopt;
    return Existing(status);
}

bool NameOneFile(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b) {
    return a && b && *a == *b;
}
