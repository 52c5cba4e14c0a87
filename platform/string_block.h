// A block of a string table as resource files and images store it (type
// 6): sixteen strings one after the other, each a 16-bit count of UTF-16
// units and then the units, with no terminator; an absent string has count
// 0. Block n holds the strings with ids (n - 1) * 16 to n * 16 - 1. Read as
// untrusted bytes: plain logic, for both resource readers and a fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tremolo::platform {

inline constexpr std::size_t kStringsPerBlock = 16;

constexpr std::uint16_t StringBlockId(std::uint16_t stringId) {
    return static_cast<std::uint16_t>(stringId / kStringsPerBlock + 1);
}

// The string with `stringId` from its block's bytes: none when the block is
// not whole (a count or its units reach past its end), so that a damaged
// block gives no text at all, as a damaged file does.
std::optional<std::u16string> StringInBlock(std::span<const std::byte> block, std::uint16_t stringId);

}  // namespace tremolo::platform
