// The compiled resource file (.res, 32-bit form) that windres and rc write,
// read as untrusted bytes. Every entry starts on a 4-byte boundary:
//
//   +0  DataSize   u32   bytes of data after the header
//   +4  HeaderSize u32   bytes from +0 to the data
//   +8  type             0xFFFF then a u16 ordinal, or a 0-terminated UTF-16 name
//       name             the same
//       (padding to 4)
//       ResourceHeaderTail (16 bytes, the last of the header)
//   +HeaderSize          data, then padding to 4
//
// The first entry is empty (DataSize 0, type and name ordinals 0): it marks
// the 32-bit form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tremolo::platform {

struct ResourceHeaderTail {
    std::uint32_t dataVersion;
    std::uint16_t memoryFlags;
    std::uint16_t languageId;
    std::uint32_t version;
    std::uint32_t characteristics;
};
static_assert(sizeof(ResourceHeaderTail) == 16);
static_assert(offsetof(ResourceHeaderTail, languageId) == 6);

struct ResourceEntry {
    std::optional<std::uint16_t> typeOrdinal;  // none for a named type
    std::optional<std::uint16_t> nameOrdinal;  // none for a named resource
    std::uint16_t languageId;
    std::span<const std::byte> data;           // inside the file's bytes
};

// Every entry after the marker, in file order; none at all when any part of
// the file breaks the form (a damaged file is not trusted in parts).
std::optional<std::vector<ResourceEntry>> ReadResourceFile(std::span<const std::byte> file);

// The data of the first entry with these ordinals; empty when there is none.
std::span<const std::byte> FindResource(const std::vector<ResourceEntry>& entries, std::uint16_t typeOrdinal,
                                        std::uint16_t nameOrdinal);

}  // namespace tremolo::platform
