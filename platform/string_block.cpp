/*
 * Walks the counted strings from the front, since each one's place depends on the lengths before
 * it, and copies out the wanted one.
 */
#include "platform/string_block.h"

#include <cstring>

namespace tremolo::platform {

std::optional<std::u16string> StringInBlock(std::span<const std::byte> block, std::uint16_t stringId) {
    // Id 35 is index 3 of block 3.
    const std::size_t wanted = stringId % kStringsPerBlock;
    std::size_t wantedAt = 0, wantedUnits = 0;
    std::size_t offset = 0;
    for (std::size_t index = 0; index < kStringsPerBlock; ++index) {
        std::uint16_t units = 0;
        // The offset never passes the block's end, so this subtraction cannot wrap.
        if (block.size() - offset < sizeof units) return std::nullopt;
        std::memcpy(&units, block.data() + offset, sizeof units);
        offset += sizeof units;
        const std::size_t bytes = std::size_t(units) * sizeof(char16_t);
        if (block.size() - offset < bytes) return std::nullopt;
        // Only noted here: the walk goes on, so damage after the wanted string still gives none.
        if (index == wanted) {
            wantedAt = offset;
            wantedUnits = units;
        }
        offset += bytes;
    }
    std::u16string text(wantedUnits, u'\0');
    std::memcpy(text.data(), block.data() + wantedAt, wantedUnits * sizeof(char16_t));
    return text;
}

}  // namespace tremolo::platform
