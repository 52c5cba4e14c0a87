// Names (keys, elements, attributes, type words, window classes) compare
// without regard to case. Only A-Z fold: the names are ASCII, and other
// letters must not match them.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

template <typename Char>
constexpr Char FoldAsciiCase(Char c) noexcept {
    return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

// The text as the compare sees it: for names that are kept folded.
inline std::string FoldedAsciiCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = FoldAsciiCase(c);
    return folded;
}

template <typename Char>
constexpr bool SameIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](Char x, Char y) { return FoldAsciiCase(x) == FoldAsciiCase(y); });
}

constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
    return SameIgnoringAsciiCase<char>(a, b);
}

constexpr bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) noexcept {
    return SameIgnoringAsciiCase<char16_t>(a, b);
}
