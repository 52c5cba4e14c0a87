// The UTF codec's policies for text that is no valid UTF, side by side: the
// profile file's reading, the host's, a file name's byte escapes, refusal.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/utf_codec.h"

namespace {

using namespace std::string_literals;
using namespace tremolo::text;

// Each row pairs one byte string with its reading under the three fault policies and the byte
// offset of its first fault. The policies agree on valid text and differ only in how they mark
// what is faulty.
TEST(Utf8Decoding, GivesEachPolicyItsCharactersForFaultyBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string sequenceReplaced, eachByteReplaced, escaped;
        std::optional<std::size_t> firstFault;
    };
    // An escape is 0xDC00 plus the byte, so E2 becomes DCE2. The two replacing policies differ in
    // how many U+FFFD they give: the cut-short E2 82 gives one per sequence but two per byte, and
    // F4 90 80 80 gives three against four. Literals are split before "A" because a hex escape
    // would otherwise take the A as another digit.
    const Case cases[] = {
        {"two and four bytes", "A\xC3\xA9\xF0\x9F\x8E\xB5", u"A\u00E9\U0001F3B5", u"A\u00E9\U0001F3B5",
         u"A\u00E9\U0001F3B5", std::nullopt},
        {"cut short", "\xE2\x82" "A", u"\uFFFD" "A", u"\uFFFD\uFFFD" "A", u"\xDCE2\xDC82" "A", 0},
        {"stray continuation", "a\x80", u"a\uFFFD", u"a\uFFFD", u"a\xDC80", 1},
        {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD", u"\uFFFD\uFFFD", u"\xDCC0\xDCAF", 0},
        {"overlong three bytes", "\xE0\x80\x80", u"\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD", u"\xDCE0\xDC80\xDC80", 0},
        {"surrogate", "x\xED\xA0\x80", u"x\uFFFD\uFFFD", u"x\uFFFD\uFFFD\uFFFD", u"x\xDCED\xDCA0\xDC80", 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD\uFFFD",
         u"\xDCF4\xDC90\xDC80\xDC80", 0},
        {"lead byte at the end", "ok\xF0", u"ok\uFFFD", u"ok\uFFFD", u"ok\xDCF0", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.sequenceReplaced, DecodeUtf8(c.bytes, Utf8Faults::ReplaceSequence));
        EXPECT_EQ(c.eachByteReplaced, DecodeUtf8(c.bytes, Utf8Faults::ReplaceEachByte));
        EXPECT_EQ(c.escaped, DecodeUtf8(c.bytes, Utf8Faults::EscapeEachByte));
        // The fault is an offset in bytes, not characters, and nullopt when the whole string is
        // valid.
        EXPECT_EQ(c.firstFault, FirstUtf8Fault(c.bytes));
        // A file name's escapes give back its bytes.
        EXPECT_EQ(c.bytes, FileNameBytes(DecodeUtf8(c.bytes, Utf8Faults::EscapeEachByte)));
    }
}

TEST(Utf8Encoding, ReplacesUnpairedSurrogatesOrGivesBackEscapedBytes) {
    struct Case {
        const char* what;
        std::u16string text;
        std::string replaced, unescaped;
    };
    // Only DC80 and above stand for a byte: DC80 goes back to 80, while DC41 would be the ASCII
    // byte 41 and is replaced under both policies.
    const Case cases[] = {
        {"pair and plain text", u"A\u00E9\U0001F3B5", "A\xC3\xA9\xF0\x9F\x8E\xB5", "A\xC3\xA9\xF0\x9F\x8E\xB5"},
        {"escaped byte", u"a\xDC80", "a\xEF\xBF\xBD", "a\x80"},
        {"low surrogate below the escapes", u"\xDC41", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"high surrogate alone", u"\xD800" "b", "\xEF\xBF\xBD" "b", "\xEF\xBF\xBD" "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.replaced, EncodeUtf8(c.text, Utf16Faults::Replace));
        EXPECT_EQ(c.unescaped, EncodeUtf8(c.text, Utf16Faults::UnescapeBytes));
    }
}

TEST(Utf16Bytes, FollowTheByteOrderAndDropAnOddLastByte) {
    const std::u16string text = u"A\u20AC";
    // The s suffix keeps the zero bytes; as a plain C string the text would end at the first one.
    EXPECT_EQ("A\0\xAC\x20"s, EncodeUtf16(text, ByteOrder::LittleEndian));
    EXPECT_EQ("\0A\x20\xAC"s, EncodeUtf16(text, ByteOrder::BigEndian));
    // The fifth byte, 01, is half a code unit and must vanish without changing the two before it.
    EXPECT_EQ(text, DecodeUtf16("A\0\xAC\x20\x01"s, ByteOrder::LittleEndian));
    EXPECT_EQ(text, DecodeUtf16("\0A\x20\xAC\x01"s, ByteOrder::BigEndian));
}

}  // namespace
