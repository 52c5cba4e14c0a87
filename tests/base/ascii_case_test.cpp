// Names compare folding A-Z alone: neighbours of the letters that differ by
// the same bit, and letters beyond ASCII, stay apart.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/ascii_case.h"

namespace {

struct NamePair {
    std::u16string_view a, b;
    bool same;
};

const NamePair kPairs[] = {
    {u"DryOut", u"dryout", true},
    {u"DWORD", u"dWoRd", true},
    {u"", u"", true},
    {u"Key", u"Keys", false},
    {u"@", u"`", false},  // 0x40 and 0x60
    {u"[", u"{", false},  // 0x5B and 0x7B
    {u"\u00C4", u"\u00E4", false},  // A and a with diaeresis
    {u"K", u"\u212A", false},  // the Kelvin sign
    {u"I", u"\u0131", false},  // dotless i
};

TEST(AsciiCase, OnlyTheAsciiLettersFold) {
    for (const NamePair& pair : kPairs) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(pair.a)) + " " +
                     testing::PrintToString(std::u16string(pair.b)));
        EXPECT_EQ(SameIgnoringAsciiCase(pair.a, pair.b), pair.same);
        EXPECT_EQ(SameIgnoringAsciiCase(pair.b, pair.a), pair.same);
    }
}

TEST(AsciiCase, EightBitTextFoldsItsAsciiBytesAlone) {
    EXPECT_TRUE(SameIgnoringAsciiCase(std::string_view("LFrec"), std::string_view("lfREC")));
    EXPECT_FALSE(SameIgnoringAsciiCase(std::string_view("\xC3\x84"), std::string_view("\xC3\xA4")));  // UTF-8 A, a
    EXPECT_EQ(FoldedAsciiCase("MiXed-\xC3\x84@["), "mixed-\xC3\x84@[");
}

}  // namespace
