// Language resources on systems without Windows' loader: the .res file that
// windres compiles from the language's script, read into memory and walked
// as data. Nothing in it is ever executed.
#include "platform/resource_library.h"

#include <fstream>
#include <vector>

#include "platform/portable/ini_text.h"
#include "platform/portable/res_file.h"

namespace tremolo::platform {
namespace {

// A language's resources are a few kilobytes; anything this large is not one.
constexpr std::streamoff kMaxFileBytes = std::streamoff(16) << 20;
constexpr std::uint16_t kDialogType = 5;

std::optional<std::vector<std::byte>> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileBytes) return std::nullopt;
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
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

}  // namespace tremolo::platform
