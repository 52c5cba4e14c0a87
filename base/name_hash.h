// A short name that every process derives alike from a long one (a path, a
// file name): FNV-1a over its code units, as 16 hex digits. Two names of one
// hash share what the short name stands for (a lock): a wait, no harm.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace tremolo::base {

template <typename Unit>
std::string HashDigits(std::basic_string_view<Unit> text) {
    uint64_t hash = 14695981039346656037ull;
    for (const Unit unit : text) hash = (hash ^ uint64_t(std::make_unsigned_t<Unit>(unit))) * 1099511628211ull;
    std::string digits(16, '0');
    for (std::size_t i = digits.size(); i-- > 0; hash >>= 4) digits[i] = "0123456789abcdef"[hash & 15];
    return digits;
}

}  // namespace tremolo::base
