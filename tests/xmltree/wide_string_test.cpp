#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/xmltree/test_text.h"
#include "tests/xmltree/watched_heap.h"
#include "xmltree/wide_string.h"

using tremolo::platform::SharedAllocate;

namespace {

constexpr std::uintptr_t kOtherSidesWord = 0x5EC12E7;

class WideStringTest : public WatchedHeapTest {
protected:
    // A string in the raw layout, as the host's runtime leaves it: its own
    // runtime word, and heap storage of `capacity` units (the inline buffer
    // while below 8) holding `text`.
    void MakeAsOtherSide(WideString& s, std::u16string_view text, std::size_t capacity) {
        s.runtimeWord = kOtherSidesWord;
        s.capacity = capacity;
        s.length = text.size();
        char16_t* storage = s.buffer.inlineText;
        if (capacity >= 8) storage = s.buffer.heapText = static_cast<char16_t*>(SharedAllocate((capacity + 1) * 2));
        std::memcpy(storage, text.data(), text.size() * 2);
        storage[text.size()] = u'\0';
    }
};

TEST_F(WideStringTest, UpToSevenUnitsLieInlineAndLongerTextsOnTheHeap) {
    const std::u16string texts[] = {u"", u"a", u"Seven!!", u"EightUn!", u"A text of twenty-two.."};
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(Printable(text));
        const std::size_t blocksBefore = heap.LiveBlocks();
        const WideString s(text);
        EXPECT_EQ(s.IsInline(), text.size() <= 7);
        EXPECT_EQ(heap.LiveBlocks() - blocksBefore, text.size() <= 7 ? 0u : 1u);
        EXPECT_EQ(s.View(), text);
        EXPECT_EQ(s.length, text.size());
        EXPECT_GE(s.capacity, text.size());
        EXPECT_EQ(s.Text()[text.size()], u'\0');
        if (!s.IsInline()) {
            EXPECT_EQ(s.Text(), s.buffer.heapText);
        }
    }
}

TEST_F(WideStringTest, AssignmentWorksBetweenEveryPairOfForms) {
    const std::u16string texts[] = {u"", u"short", u"Seven!!", u"EightUn!", u"A text of twenty-two.."};
    for (const std::u16string& from : texts) {
        for (const std::u16string& to : texts) {
            SCOPED_TRACE(Printable(from) + " over " + Printable(to));
            const WideString source(from);
            WideString target(to);
            target.runtimeWord = kOtherSidesWord;
            const std::size_t oldCapacity = target.capacity;
            const char16_t* oldText = target.Text();
            target = source;
            EXPECT_EQ(target.View(), from);
            EXPECT_EQ(target.Text()[from.size()], u'\0');
            EXPECT_EQ(source.View(), from);
            EXPECT_EQ(target.runtimeWord, kOtherSidesWord);
            // Storage that holds the text is kept; none is given back.
            if (from.size() <= oldCapacity) {
                EXPECT_EQ(target.Text(), oldText);
            }
            EXPECT_GE(target.capacity, std::max(oldCapacity, from.size()));
        }
    }
}

TEST_F(WideStringTest, AssigningItselfKeepsTheText) {
    for (const std::u16string& text : {std::u16string(u"short"), std::u16string(u"A text of twenty-two..")}) {
        WideString s(text);
        const WideString& same = s;
        s = same;
        EXPECT_EQ(s.View(), text);
    }
}

TEST_F(WideStringTest, StringsOfTheOtherSideAreReadAssignedAndDestroyed) {
    const struct {
        const char16_t* text;
        std::size_t capacity;
        const char16_t* assigned;
    } cases[] = {
        {u"Dry", 7, u"Wet"},
        {u"Dry", 7, u"Much longer than seven"},
        {u"Dry", 10, u"Wet"},  // heap storage with a short text: found through the pointer
        {u"Much longer than seven", 22, u"Wet"},
        {u"Much longer than seven", 30, u"Longer still than the one before it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.text) + " in " + std::to_string(c.capacity));
        {
            WideString s;
            MakeAsOtherSide(s, c.text, c.capacity);
            EXPECT_EQ(s.View(), c.text);
            EXPECT_TRUE(SameNameIgnoringCase(s, WideString(c.text)));
            s = WideString(c.assigned);
            EXPECT_EQ(s.View(), c.assigned);
            EXPECT_EQ(s.runtimeWord, kOtherSidesWord);
        }
        EXPECT_EQ(heap.LiveBlocks(), 0u);  // the other side's block too
    }
}

TEST_F(WideStringTest, ResizeKeepsTheTextAndFillsWithZeros) {
    const struct {
        const char16_t* text;
        std::size_t newLength;
    } cases[] = {{u"abc", 5}, {u"abc", 12}, {u"abcdefghij", 30}, {u"abcdefghij", 4}, {u"abc", 0}};
    for (const auto& c : cases) {
        const std::u16string text(c.text);
        SCOPED_TRACE(Printable(text) + " to " + std::to_string(c.newLength));
        WideString s(text);
        s.Resize(c.newLength);
        std::u16string expected = text.substr(0, c.newLength);
        expected.resize(c.newLength, u'\0');
        EXPECT_EQ(s.View(), expected);
        EXPECT_EQ(s.Text()[c.newLength], u'\0');
        EXPECT_EQ(s.IsInline(), std::max(text.size(), c.newLength) <= 7);
    }
}

TEST_F(WideStringTest, AFailedAllocationLeavesTheStringAsItWas) {
    WideString s(u"short");
    const WideString longer(u"EightUn!");
    heap.FailAllocationsAfter(0);
    EXPECT_THROW(s = longer, std::bad_alloc);
    EXPECT_THROW(s.Resize(8), std::bad_alloc);
    EXPECT_EQ(s.View(), u"short");
    EXPECT_TRUE(s.IsInline());
}

TEST(NameComparison, FoldsOnlyAsciiLettersAndStopsAtTheTerminator) {
    using namespace std::string_view_literals;
    const struct {
        std::u16string_view a, b;
        bool same;
    } cases[] = {
        {u"DryOut", u"dryout", true},
        {u"DRYOUT", u"dryOut", true},
        {u"AFairlyLongName", u"afairlylongname", true},  // heap forms
        {u"Seven!!", u"SEVEN!!", true},
        {u"", u"", true},
        {u"Dry", u"DryOut", false},
        {u"DryOut", u"Dry", false},
        {u"Sevenxx", u"SEVENXXY", false},  // inline against heap
        {u"[", u"{", false},               // one bit apart, but no letters
        {u"@", u"`", false},
        {u"\u00C9", u"\u00E9", false},     // only A-Z fold
        {u"I", u"\u0131", false},
        {u"Value\0tail"sv, u"value", true},  // compared as zero-terminated texts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.a) + " / " + Printable(c.b));
        const WideString a(c.a), b(c.b);
        EXPECT_EQ(SameNameIgnoringCase(a, b), c.same);
        EXPECT_EQ(SameNameIgnoringCase(b, a), c.same);
    }
}

}  // namespace
