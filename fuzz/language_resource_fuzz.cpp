// A language library's dialog resource as Windows gives it: a mapped image
// whose headers tell its size, and a data entry whose place and size may
// say anything. The input is the entry's offset from the image's start
// (signed, so that it may lie before it), the size it claims, then the
// image's first bytes; the rest of the mapping is zeros, as the loader
// fills it. Only a resource wholly inside the mapping may come back, and
// every byte of it is read, as the template reader then reads it, and the
// string block reader.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz/require.h"
#include "dialog_template/dialog_template.h"
#include "platform/image_bounds.h"
#include "platform/string_block.h"

namespace {

struct ClaimedEntry {
    std::int32_t offset;
    std::uint32_t size;
};
static_assert(sizeof(ClaimedEntry) == 8);

// Larger images are as valid, and say nothing more about the bounds.
constexpr std::size_t kMostMappedBytes = std::size_t(1) << 20;

volatile unsigned g_byteSum;  // keeps the reads of every byte

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(ClaimedEntry)) return 0;
    ClaimedEntry claim;
    std::memcpy(&claim, data, sizeof claim);
    const std::span<const std::byte> headers(reinterpret_cast<const std::byte*>(data) + sizeof claim,
                                             size - sizeof claim);
    const auto imageSize = tremolo::platform::MappedImageSize(headers);
    if (!imageSize || *imageSize > kMostMappedBytes) return 0;
    std::vector<std::byte> mapping(*imageSize);
    std::copy_n(headers.begin(), std::min(headers.size(), mapping.size()), mapping.begin());

    const auto claimedAt = reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(mapping.data()) +
                                                         static_cast<std::uintptr_t>(std::intptr_t(claim.offset)));
    const auto resource = tremolo::platform::BytesInside(mapping, claimedAt, claim.size);
    const bool inside = claim.offset >= 0 && std::uint64_t(claim.offset) + claim.size <= mapping.size();
    Require(inside ? resource.data() == static_cast<const std::byte*>(claimedAt) && resource.size() == claim.size
                   : resource.empty());

    unsigned sum = 0;
    for (const std::byte b : resource) sum += std::to_integer<unsigned>(b);
    g_byteSum = sum;
    (void)tremolo::dialog_template::ReadDialogTemplate(resource);
    for (std::uint16_t id = 0; id < tremolo::platform::kStringsPerBlock; ++id)
        (void)tremolo::platform::StringInBlock(resource, id);
    return 0;
}
