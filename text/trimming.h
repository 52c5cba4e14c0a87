// Text without the blanks around it. Each format names its own blanks: the
// profile functions strip more than space and tab.
#pragma once

#include <algorithm>
#include <string_view>

namespace tremolo::text {

inline constexpr std::u16string_view kSpaceAndTab = u" \t";
// What the Win32 profile functions take for blanks around names and values.
inline constexpr std::u16string_view kProfileBlanks = u" \t\n\v\f\r";

constexpr std::u16string_view TrimmedLeading(std::u16string_view text, std::u16string_view blanks) {
    return text.substr(std::min(text.find_first_not_of(blanks), text.size()));
}

constexpr std::u16string_view TrimmedTrailing(std::u16string_view text, std::u16string_view blanks) {
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(0, last == std::u16string_view::npos ? 0 : last + 1);
}

constexpr std::u16string_view Trimmed(std::u16string_view text, std::u16string_view blanks) {
    return TrimmedTrailing(TrimmedLeading(text, blanks), blanks);
}

}  // namespace tremolo::text
