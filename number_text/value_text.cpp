#include "number_text/value_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/ansi_text.h"

using tremolo::platform::ToAnsiText;

namespace {

constexpr std::size_t kNumberBufferBytes = 100;  // with its terminator

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i;
}

// The longest prefix of s that reads as an unsigned decimal number.
std::string_view NumberPrefix(std::string_view s) {
    const std::size_t integerEnd = SkipDigits(s, 0);
    std::size_t end = integerEnd;
    bool anyDigit = integerEnd > 0;
    if (end < s.size() && s[end] == '.') {
        const std::size_t fractionEnd = SkipDigits(s, end + 1);
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!anyDigit) return {};
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < s.size() && (s[exponent] == '+' || s[exponent] == '-')) ++exponent;
        const std::size_t exponentEnd = SkipDigits(s, exponent);
        if (exponentEnd > exponent) end = exponentEnd;
    }
    return s.substr(0, end);
}

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

double ParseWideDouble(const char16_t* text) {
    if (text == nullptr) return 0.0;
    const std::string bytes = ToAnsiText(text, kNumberBufferBytes - 1);
    std::string_view s(bytes);
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::string_view number = NumberPrefix(s);
    if (number.empty()) return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large gives infinity and too small zero, as the C library does.
        const std::size_t e = number.find_first_of("eE");
        value = e != std::string_view::npos && number[e + 1] == '-' ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

std::u16string FormatInt(int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Widen(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

std::u16string FormatDouble(double value) {
    if (std::isnan(value)) return std::signbit(value) ? u"-nan" : u"nan";
    if (std::isinf(value)) return value < 0 ? u"-inf" : u"inf";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return Widen(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}
