// Resource libraries read as data: a library's resources serve without any
// of its code running, so a library named by a machine-wide settings file
// cannot run code in the host. Windows maps the DLL as an image resource;
// other systems read the compiled resource file (.res) that windres writes
// from the same script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tremolo::platform {

class ResourceLibrary {
public:
    // Null when the file cannot be opened or is not a resource library. A
    // relative name is found as the system finds libraries (Windows) or in
    // `relativeTo` (elsewhere, where there is no such search for data files).
    static std::unique_ptr<ResourceLibrary> OpenAsData(const std::u16string& path, const std::u16string& relativeTo);
    ~ResourceLibrary();
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

    // The raw bytes of dialog resource `id` in any language, valid while the
    // library lives; empty when there is none.
    std::span<const std::byte> DialogResource(std::uint16_t id) const noexcept;
    // The same for block `blockId` of the string table (platform/string_block.h).
    std::span<const std::byte> StringBlock(std::uint16_t blockId) const noexcept;

private:
    struct Impl;
    explicit ResourceLibrary(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tremolo::platform
