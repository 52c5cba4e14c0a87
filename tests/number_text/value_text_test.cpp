/*
 * Holds number parsing and formatting to exact results: doubles compare with EXPECT_EQ, without
 * tolerance, and text compares character by character. Narrow makes UTF-16 text usable in traces
 * and against snprintf's output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "number_text/value_text.h"

namespace {

// Keeps only the low byte of each unit, so ASCII passes unchanged while U+0661 shows in a trace as
// 'a' (0x61).
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(ParseWideDouble, ReadsTheLeadingNumber) {
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {
        {u" 2.5x", 2.5}, {u"abc", 0.0}, {u"", 0.0}, {u"\t\n -0.25", -0.25}, {u"+7", 7.0},
        {u"1e3", 1000.0}, {u"1E-2z", 0.01}, {u"1e", 1.0}, {u"1e+", 1.0}, {u".5", 0.5}, {u"5.", 5.0},
        {u".", 0.0}, {u"-", 0.0}, {u"- 1", 0.0}, {u"0x10", 0.0}, {u"2,5", 2.0},
        {u"inf", 0.0}, {u"nan", 0.0},     // no words, only digits
        {u"1e999", HUGE_VAL}, {u"-1e999", -HUGE_VAL}, {u"1e-999", 0.0},
        {u"3\u00e9", 3.0},                // a character outside ASCII ends the number
        {u"\u0661", 0.0},                 // digits of other scripts are no digits
        {u"0.333333", 0.333333}, {u"900", 900.0}, {u"4294967295", 4294967295.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        EXPECT_EQ(ParseWideDouble(c.text), c.value);
    }
    EXPECT_EQ(ParseWideDouble(nullptr), 0.0);
}

TEST(ParseWideDouble, ReadsNoFurtherThanItsBuffer) {
    // 99 bytes are read: digits beyond them do not count.
    const std::u16string digits(99, u'1');
    // Reading all 102 digits would give about 1.1e101 instead of 1.1e98.
    EXPECT_EQ(ParseWideDouble((digits + u"999").c_str()), ParseWideDouble(digits.c_str()));
    // The '1' of 12345 is the 100th character; reading it would give about 1.2e-98, not zero.
    const std::u16string longZeros = u"0." + std::u16string(97, u'0') + u"12345";
    EXPECT_EQ(ParseWideDouble(longZeros.c_str()), 0.0);  // only "0." and 97 zeros are read
    const std::u16string huge(100000, u'7');
    // 99 sevens make about 7.8e98, while all 100000 would overflow to infinity.
    EXPECT_TRUE(std::isfinite(ParseWideDouble(huge.c_str())));
}

TEST(FormatDouble, MatchesPrintfG) {
    const double cases[] = {0.1234567, 1.0 / 3.0, 0.5, 9.0, 0.0, -0.0, 1e6, 123456.0, 1234567.0,
                            0.0001, 0.00001, -2.5e-300, 1.7976931348623157e308, 3.14159265, 100.0};
    // The cases cross both switches of %g to an exponent: 123456 stays plain and 1234567 becomes
    // 1.23457e+06, 0.0001 stays plain and 0.00001 becomes 1e-05.
    for (double v : cases) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", v);
        EXPECT_EQ(Narrow(FormatDouble(v)), expected) << v;
    }
    EXPECT_EQ(FormatDouble(static_cast<float>(0.1234567)), u"0.123457");
}

TEST(FormatInt, SignedDecimal) {
    EXPECT_EQ(FormatInt(900), u"900");
    EXPECT_EQ(FormatInt(-1), u"-1");
    // The smallest int32_t has no positive counterpart, so a formatter that negates first would
    // overflow here.
    EXPECT_EQ(FormatInt(static_cast<int32_t>(0x80000000u)), u"-2147483648");
}

}  // namespace
