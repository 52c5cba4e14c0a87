#include "platform/resource_library.h"

#include <windows.h>

namespace tremolo::platform {

// As data and as an image resource: no entry point, no imports, no TLS
// callbacks; the resource functions still find everything.
constexpr DWORD kDataOnly = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;

struct ResourceLibrary::Impl {
    explicit Impl(HMODULE loaded) : module(loaded) {}
    ~Impl() { FreeLibrary(module); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    const HMODULE module;
};

ResourceLibrary::ResourceLibrary(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ResourceLibrary::~ResourceLibrary() = default;

std::unique_ptr<ResourceLibrary> ResourceLibrary::OpenAsData(const std::u16string& path, const std::u16string&) {
    if (path.empty()) return nullptr;
    const HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(path.c_str()), nullptr, kDataOnly);
    if (module == nullptr) return nullptr;
    return std::unique_ptr<ResourceLibrary>(new ResourceLibrary(std::make_unique<Impl>(module)));
}

std::span<const std::byte> ResourceLibrary::DialogResource(std::uint16_t id) const noexcept {
    const HRSRC found = FindResourceW(impl_->module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(impl_->module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return {};
    return {static_cast<const std::byte*>(bytes), SizeofResource(impl_->module, found)};
}

}  // namespace tremolo::platform
