#include "platform/resource_library.h"

#include <windows.h>

#include <cstdint>

#include "platform/image_bounds.h"

namespace tremolo::platform {
namespace {

// As data and as an image resource: no entry point, no imports, no TLS
// callbacks; the resource functions still find everything.
constexpr DWORD kDataOnly = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
constexpr WORD kDialogType = 5;  // RT_DIALOG
constexpr WORD kStringType = 6;  // RT_STRING

// The image's mapping, as long as its headers say; the handle of a library
// loaded as data is its base address with a mark in the low bits. The
// headers are read only inside the first region of the mapping.
std::span<const std::byte> MappedImage(HMODULE module) {
    const auto* base = reinterpret_cast<const std::byte*>(reinterpret_cast<std::uintptr_t>(module) & ~std::uintptr_t(3));
    MEMORY_BASIC_INFORMATION headers{};
    if (VirtualQuery(base, &headers, sizeof headers) == 0 || headers.State != MEM_COMMIT || headers.BaseAddress != base)
        return {};
    const auto size = MappedImageSize({base, headers.RegionSize});
    return size ? std::span(base, *size) : std::span<const std::byte>();
}

}  // namespace

struct ResourceLibrary::Impl {
    explicit Impl(HMODULE loaded) : module(loaded), image(MappedImage(loaded)) {}
    ~Impl() { FreeLibrary(module); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    const HMODULE module;
    const std::span<const std::byte> image;
};

ResourceLibrary::ResourceLibrary(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ResourceLibrary::~ResourceLibrary() = default;

std::unique_ptr<ResourceLibrary> ResourceLibrary::OpenAsData(const std::u16string& path, const std::u16string&) {
    if (path.empty()) return nullptr;
    const HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(path.c_str()), nullptr, kDataOnly);
    if (module == nullptr) return nullptr;
    return std::unique_ptr<ResourceLibrary>(new ResourceLibrary(std::make_unique<Impl>(module)));
}

namespace {

// The resource's bytes, in any language, where they lie inside the image.
std::span<const std::byte> ResourceInImage(HMODULE module, std::span<const std::byte> image, WORD type,
                                           std::uint16_t id) {
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    // The directory's data entry gives place and size unchecked.
    return BytesInside(image, bytes, SizeofResource(module, found));
}

}  // namespace

std::span<const std::byte> ResourceLibrary::DialogResource(std::uint16_t id) const noexcept {
    return ResourceInImage(impl_->module, impl_->image, kDialogType, id);
}

std::span<const std::byte> ResourceLibrary::StringBlock(std::uint16_t blockId) const noexcept {
    return ResourceInImage(impl_->module, impl_->image, kStringType, blockId);
}

}  // namespace tremolo::platform
