// Language resources on systems without Windows' loader: the .res file that
// windres compiles from the language's script, read into memory and walked
// as data. Nothing in it is ever executed.
#include "platform/resource_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/portable/file_descriptor.h"
#include "platform/portable/res_file.h"
#include "text/utf_codec.h"

namespace tremolo::platform {

using namespace tremolo::text;

namespace {

// A language's resources are a few kilobytes; anything this large is not one.
constexpr off_t kMaxFileBytes = off_t(16) << 20;
constexpr std::uint16_t kDialogType = 5;
constexpr std::uint16_t kStringType = 6;

bool ReadExactly(int fd, std::span<std::byte> into) {
    while (!into.empty()) {
        const ssize_t got = read(fd, into.data(), into.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into = into.subspan(std::size_t(got));
    }
    return true;
}

// Opened without blocking and taken only as a regular file: the library is
// opened while the module loads, where a pipe or a device in the file's
// place would hold the host's start for ever.
std::optional<std::vector<std::byte>> FileBytes(const std::string& path) {
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || fstat(fd.get(), &status) != 0) return std::nullopt;
    if (!S_ISREG(status.st_mode) || status.st_size > kMaxFileBytes) return std::nullopt;
    std::vector<std::byte> bytes(static_cast<std::size_t>(status.st_size));
    if (!ReadExactly(fd.get(), bytes)) return std::nullopt;
    return bytes;
}

std::string FilePath(const std::u16string& path, const std::u16string& relativeTo) {
    if (path.starts_with(u'/') || relativeTo.empty()) return Utf16ToUtf8(path);
    return Utf16ToUtf8(relativeTo + u'/' + path);
}

}  // namespace

struct ResourceLibrary::Impl {
    std::vector<std::byte> bytes;         // the entries' data points into these
    std::vector<ResourceEntry> entries;
};

ResourceLibrary::ResourceLibrary(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ResourceLibrary::~ResourceLibrary() = default;

std::unique_ptr<ResourceLibrary> ResourceLibrary::OpenAsData(const std::u16string& path,
                                                             const std::u16string& relativeTo) {
    if (path.empty()) return nullptr;
    auto impl = std::make_unique<Impl>();
    auto bytes = FileBytes(FilePath(path, relativeTo));
    if (!bytes) return nullptr;
    impl->bytes = std::move(*bytes);
    auto entries = ReadResourceFile(impl->bytes);
    if (!entries) return nullptr;
    impl->entries = std::move(*entries);
    return std::unique_ptr<ResourceLibrary>(new ResourceLibrary(std::move(impl)));
}

std::span<const std::byte> ResourceLibrary::DialogResource(std::uint16_t id) const noexcept {
    return FindResource(impl_->entries, kDialogType, id);
}

std::span<const std::byte> ResourceLibrary::StringBlock(std::uint16_t blockId) const noexcept {
    return FindResource(impl_->entries, kStringType, blockId);
}

}  // namespace tremolo::platform
