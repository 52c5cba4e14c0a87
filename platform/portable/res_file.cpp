#include "platform/portable/res_file.h"

#include <cstring>

namespace tremolo::platform {
namespace {

constexpr std::size_t kSizesBytes = 8;
constexpr std::size_t kOrdinalIdBytes = 4;
constexpr std::size_t kSmallestHeader = kSizesBytes + 2 * kOrdinalIdBytes + sizeof(ResourceHeaderTail);
constexpr std::uint16_t kOrdinalMark = 0xFFFF;

template <typename Value>
Value ReadAt(std::span<const std::byte> bytes, std::size_t offset) {
    Value value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

constexpr std::size_t AlignedTo4(std::size_t offset) { return (offset + 3) & ~std::size_t(3); }

struct ResourceId {
    std::optional<std::uint16_t> ordinal;
    std::size_t end;  // offset after the id
};

// A type or name id inside `header`, starting at `offset`.
std::optional<ResourceId> ReadId(std::span<const std::byte> header, std::size_t offset) {
    if (header.size() - offset < 2) return std::nullopt;
    if (ReadAt<std::uint16_t>(header, offset) == kOrdinalMark) {
        if (header.size() - offset < kOrdinalIdBytes) return std::nullopt;
        return ResourceId{ReadAt<std::uint16_t>(header, offset + 2), offset + kOrdinalIdBytes};
    }
    for (std::size_t at = offset; header.size() - at >= 2; at += 2)
        if (ReadAt<std::uint16_t>(header, at) == 0) return ResourceId{std::nullopt, at + 2};
    return std::nullopt;  // no terminator before the header ends
}

struct EntryAt {
    ResourceEntry entry;
    std::size_t next;  // offset of the next entry
};

std::optional<EntryAt> ReadEntry(std::span<const std::byte> file, std::size_t offset) {
    const std::size_t left = file.size() - offset;
    if (left < kSizesBytes) return std::nullopt;
    const std::size_t dataSize = ReadAt<std::uint32_t>(file, offset);
    const std::size_t headerSize = ReadAt<std::uint32_t>(file, offset + 4);
    if (headerSize < kSmallestHeader || headerSize % 4 != 0 || headerSize > left || dataSize > left - headerSize)
        return std::nullopt;
    // The ids must end before the fixed tail that closes the header.
    const auto ids = file.subspan(offset, headerSize - sizeof(ResourceHeaderTail));
    const auto type = ReadId(ids, kSizesBytes);
    const auto name = type ? ReadId(ids, type->end) : std::nullopt;
    if (!name) return std::nullopt;
    const auto tail = ReadAt<ResourceHeaderTail>(file, offset + headerSize - sizeof(ResourceHeaderTail));
    const ResourceEntry entry{type->ordinal, name->ordinal, tail.languageId,
                              file.subspan(offset + headerSize, dataSize)};
    return EntryAt{entry, offset + AlignedTo4(headerSize + dataSize)};
}

bool IsMarker(const ResourceEntry& entry) {
    return entry.data.empty() && entry.typeOrdinal == 0 && entry.nameOrdinal == 0;
}

}  // namespace

std::optional<std::vector<ResourceEntry>> ReadResourceFile(std::span<const std::byte> file) {
    const auto marker = ReadEntry(file, 0);
    if (!marker || !IsMarker(marker->entry)) return std::nullopt;
    std::vector<ResourceEntry> entries;
    // The last entry's padding may be missing from the file.
    for (std::size_t offset = marker->next; offset < file.size();) {
        const auto read = ReadEntry(file, offset);
        if (!read) return std::nullopt;
        entries.push_back(read->entry);
        offset = read->next;
    }
    return entries;
}

std::span<const std::byte> FindResource(const std::vector<ResourceEntry>& entries, std::uint16_t typeOrdinal,
                                        std::uint16_t nameOrdinal) {
    for (const ResourceEntry& entry : entries)
        if (entry.typeOrdinal == typeOrdinal && entry.nameOrdinal == nameOrdinal) return entry.data;
    return {};
}

}  // namespace tremolo::platform
