#include "platform/image_bounds.h"

#include <cstdint>
#include <cstring>

namespace tremolo::platform {
namespace {

constexpr std::uint16_t kDosMagic = 0x5A4D;           // "MZ"
constexpr std::uint32_t kPeSignature = 0x00004550;    // "PE\0\0"
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::size_t kNewHeaderOffsetAt = 0x3C;      // where the DOS header keeps e_lfanew

// The signature and the file header that follow it.
struct NtHeadersStart {
    std::uint32_t signature;
    std::uint16_t machine;
    std::uint16_t numberOfSections;
    std::uint32_t timeDateStamp;
    std::uint32_t pointerToSymbolTable;
    std::uint32_t numberOfSymbols;
    std::uint16_t sizeOfOptionalHeader;
    std::uint16_t characteristics;
};
static_assert(sizeof(NtHeadersStart) == 24);

// The optional header up to SizeOfImage; PE32 and PE32+ agree on every
// offset from SectionAlignment on.
struct OptionalHeaderStart {
    std::uint16_t magic;
    std::uint8_t majorLinkerVersion;
    std::uint8_t minorLinkerVersion;
    std::uint32_t sizeOfCode;
    std::uint32_t sizeOfInitializedData;
    std::uint32_t sizeOfUninitializedData;
    std::uint32_t addressOfEntryPoint;
    std::uint32_t baseOfCode;
    std::uint32_t baseOfDataAndImageBase[2];  // PE32+: a 64-bit ImageBase in their place
    std::uint32_t sectionAlignment;
    std::uint32_t fileAlignment;
    std::uint16_t versions[6];
    std::uint32_t win32VersionValue;
    std::uint32_t sizeOfImage;
};
static_assert(offsetof(OptionalHeaderStart, sectionAlignment) == 32);
static_assert(offsetof(OptionalHeaderStart, sizeOfImage) == 56);
static_assert(sizeof(OptionalHeaderStart) == 60);

template <typename Layout>
std::optional<Layout> ReadAt(std::span<const std::byte> bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(Layout)) return std::nullopt;
    Layout value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

}  // namespace

std::optional<std::size_t> MappedImageSize(std::span<const std::byte> headers) {
    const auto dosMagic = ReadAt<std::uint16_t>(headers, 0);
    const auto ntAt = ReadAt<std::uint32_t>(headers, kNewHeaderOffsetAt);
    if (dosMagic != kDosMagic || !ntAt) return std::nullopt;
    const auto nt = ReadAt<NtHeadersStart>(headers, *ntAt);
    if (!nt || nt->signature != kPeSignature || nt->sizeOfOptionalHeader < sizeof(OptionalHeaderStart))
        return std::nullopt;
    const auto optional = ReadAt<OptionalHeaderStart>(headers, std::size_t(*ntAt) + sizeof(NtHeadersStart));
    if (!optional || (optional->magic != kPe32Magic && optional->magic != kPe32PlusMagic)) return std::nullopt;
    return optional->sizeOfImage;
}

// Compared as addresses, so that a claim far outside makes no pointer.
std::span<const std::byte> BytesInside(std::span<const std::byte> image, const void* data, std::size_t claimed) {
    const auto start = reinterpret_cast<std::uintptr_t>(image.data());
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    if (data == nullptr || at < start || at - start > image.size() || claimed > image.size() - (at - start))
        return {};
    return image.subspan(at - start, claimed);
}

}  // namespace tremolo::platform
