#include "platform/string_block.h"

#include <cstring>

namespace tremolo::platform {

std::optional<std::u16string> StringInBlock(std::span<const std::byte> block, std::uint16_t stringId) {
    const std::size_t wanted = stringId % kStringsPerBlock;
    std::optional<std::u16string> found;
    std::size_t offset = 0;
    for (std::size_t index = 0; index < kStringsPerBlock; ++index) {
        std::uint16_t units = 0;
        if (block.size() - offset < sizeof units) return std::nullopt;
        std::memcpy(&units, block.data() + offset, sizeof units);
        offset += sizeof units;
        const std::size_t bytes = std::size_t(units) * sizeof(char16_t);
        if (block.size() - offset < bytes) return std::nullopt;
        if (index == wanted) {
            found.emplace(units, u'\0');
            std::memcpy(found->data(), block.data() + offset, bytes);
        }
        offset += bytes;
    }
    return found;
}

}  // namespace tremolo::platform
