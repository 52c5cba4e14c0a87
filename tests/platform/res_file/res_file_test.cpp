// The reader of compiled resource files: the files this build makes, and
// every way a damaged file breaks the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/portable/res_file.h"
#include "tests/app/app_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::literals;
using tremolo::platform::FindResource;
using tremolo::platform::ReadResourceFile;

constexpr std::uint16_t kDialog = 5;
constexpr std::uint16_t kString = 6;
constexpr std::size_t kFirstEntry = 32;  // after the marker

// Copies the characters, so the result outlives text; BuiltFile passes a temporary string.
std::vector<std::byte> Bytes(std::string_view text) {
    const auto* first = reinterpret_cast<const std::byte*>(text.data());
    return {first, first + text.size()};
}

std::vector<std::byte> BuiltFile(std::string_view baseName) {
    return Bytes(ReadFileBytes(BuiltLanguageLibrary(ProgramFolder(), baseName)));
}

// Writes in the machine's byte order, which is the file's on a little-endian machine. The caller
// sees to it that four bytes exist from at onwards.
void Put32(std::vector<std::byte>& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Writes entries by hand, for the forms windres does not make.
class ResWriter {
public:
    // An entry without data whose type and name are both ordinal 0. Its 8 + 8 + 16 bytes are the
    // 32 of kFirstEntry. The sv suffix keeps the 0 in the literal, where a plain pointer would end
    // the text.
    ResWriter() { Entry(u"\xFFFF\0"sv, u"\xFFFF\0"sv, 0); }  // the marker
    // Ids as their UTF-16 units: "\xFFFF" and an ordinal, or a name and 0.
    ResWriter& Entry(std::u16string_view type, std::u16string_view name, std::size_t dataBytes) {
        std::vector<std::byte> ids;
        // Type and name follow each other directly, and only the two together are padded to four
        // bytes.
        for (std::u16string_view id : {type, name})
            for (char16_t unit : id) Append(ids, unit);
        while (ids.size() % 4) ids.push_back(std::byte{0});
        Append(bytes_, std::uint32_t(dataBytes));
        // The two sizes take 8 bytes and the fixed tail 16. Seven units of ids are 14 bytes,
        // padded to 16, which makes a header of 40.
        Append(bytes_, std::uint32_t(8 + ids.size() + 16));
        bytes_.insert(bytes_.end(), ids.begin(), ids.end());
        // Adds the fixed tail and the data in one step, all zeros. The padding after it is not
        // counted in the data size.
        bytes_.resize(bytes_.size() + 16 + dataBytes);
        while (bytes_.size() % 4) bytes_.push_back(std::byte{0});
        return *this;
    }
    std::vector<std::byte> bytes() const { return bytes_; }

private:
    // Copies as many bytes as Value has, so callers choose the width by type: the casts to
    // uint32_t above keep a size from taking eight.
    template <typename Value>
    static void Append(std::vector<std::byte>& to, Value value) {
        const auto* first = reinterpret_cast<const std::byte*>(&value);
        to.insert(to.end(), first, first + sizeof value);
    }
    std::vector<std::byte> bytes_;
};

TEST(ResFile, TheShippedGermanFile) {
    const auto bytes = BuiltFile("Tremolo.de");
    const auto entries = ReadResourceFile(bytes);
    ASSERT_TRUE(entries.has_value());
    // The template, then the string table's two blocks.
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ(entries->front().typeOrdinal, kDialog);
    EXPECT_EQ(entries->front().nameOrdinal, 31100);
    EXPECT_EQ(entries->front().languageId, 0x0407);
    const auto dialog = FindResource(*entries, kDialog, 31100);
    // Ends the test before memcmp could read past a shorter template.
    ASSERT_GE(dialog.size(), 4u);
    // Compared as four bytes because the second is 0, where a string comparison would stop.
    EXPECT_EQ(std::memcmp(dialog.data(), "\x01\x00\xFF\xFF", 4), 0);
    EXPECT_TRUE(FindResource(*entries, kDialog, 31101).empty());
    // Block n holds the sixteen strings from (n - 1) * 16 on, so 1951 covers 31200 to 31215 and
    // 1952 covers 31216 to 31231.
    for (const std::uint16_t block : {1951, 1952}) {
        SCOPED_TRACE(block);
        EXPECT_FALSE(FindResource(*entries, kString, block).empty());
    }
}

TEST(ResFile, OtherIdsAndNamedEntries) {
    const auto noTemplate = ReadResourceFile(BuiltFile("NoTemplate"));
    ASSERT_TRUE(noTemplate.has_value());
    EXPECT_TRUE(FindResource(*noTemplate, kDialog, 31100).empty());
    EXPECT_FALSE(FindResource(*noTemplate, kDialog, 31101).empty());

    // 0x797C is 31100, the dialog's number. The data lengths 3 and 5 are no multiples of four, so
    // padding counted as data would show.
    const auto bytes = ResWriter().Entry(u"TEXT\0"sv, u"\xFFFF\x797C"sv, 3).Entry(u"\xFFFF\x0005"sv, u"NAME\0"sv, 5).bytes();
    const auto named = ReadResourceFile(bytes);
    ASSERT_TRUE(named.has_value());
    ASSERT_EQ(named->size(), 2u);
    EXPECT_FALSE((*named)[0].typeOrdinal.has_value());
    EXPECT_EQ((*named)[0].nameOrdinal, 31100);
    EXPECT_EQ((*named)[0].data.size(), 3u);
    EXPECT_FALSE((*named)[1].nameOrdinal.has_value());
    // Named entries never answer an ordinal lookup.
    EXPECT_TRUE(FindResource(*named, kDialog, 31100).empty());
}

TEST(ResFile, EveryTruncationIsRefusedButAtAnEntrysEnd) {
    const auto whole = BuiltFile("Tremolo.de");
    // Each entry's data ends, then its padding up to the next one's start.
    struct Tail {
        std::size_t dataEnd, next;
    };
    std::vector<Tail> tails;
    // Works out the boundaries from the size fields alone, so the reader is not checked against
    // itself.
    for (std::size_t at = kFirstEntry; at < whole.size();) {
        std::uint32_t dataSize, headerSize;
        std::memcpy(&dataSize, whole.data() + at, 4);
        std::memcpy(&headerSize, whole.data() + at + 4, 4);
        const std::size_t dataEnd = at + headerSize + dataSize;
        // Rounds up to a multiple of four: 101 becomes 104, and 104 stays.
        at = (dataEnd + 3) & ~std::size_t(3);
        tails.push_back({dataEnd, at});
    }
    ASSERT_GT(tails.size(), 1u);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        // A cut may fall in the padding, since the data before it is complete. With data ending at
        // 101 and the next entry at 104, lengths 101 to 104 are accepted and 100 is not. The
        // marker alone is a valid file too.
        const bool whole_entries = length == kFirstEntry || std::any_of(tails.begin(), tails.end(), [length](Tail t) {
                                       return t.dataEnd <= length && length <= t.next;
                                   });
        EXPECT_EQ(ReadResourceFile(std::span(whole).first(length)).has_value(), whole_entries);
    }
}

TEST(ResFile, DamagedHeadersAreRefused) {
    const auto german = BuiltFile("Tremolo.de");
    // Every row overwrites one 32-bit field. An entry begins with its data size, then its header
    // size, then its type. 0xFFFFFFF0 is a multiple of four, so its length must be what refuses
    // it.
    const struct {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    } cases[] = {
        {"marker with data", 0, 4},
        {"marker of another type", 8, 0x0001FFFF},
        {"header smaller than its fixed parts", kFirstEntry + 4, 28},
        {"header not on a 4-byte boundary", kFirstEntry + 4, 34},
        {"header past the end", kFirstEntry + 4, 0xFFFFFFF0},
        {"data past the end", kFirstEntry, 0xFFFFFFFF},
        {"data one byte past the end", kFirstEntry, std::uint32_t(german.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row, so the damages do not add up.
        auto bytes = german;
        Put32(bytes, c.at, c.value);
        EXPECT_FALSE(ReadResourceFile(bytes).has_value());
    }
}

TEST(ResFile, NamesMustEndInsideTheHeader) {
    // The type has no 0 of its own, so the units up to the 0 read as one text and the padding unit
    // as an empty second one. The 0 is the seventh unit, at byte 12 of the ids. Once it is a
    // letter, the padding ends the first text and the second would start in the tail.
    auto bytes = ResWriter().Entry(u"ABCD"sv, u"EF\0"sv, 0).bytes();
    ASSERT_TRUE(ReadResourceFile(bytes).has_value());
    // The name's terminator becomes a character: the name now runs into the
    // header's fixed tail.
    bytes[kFirstEntry + 8 + 12] = std::byte{'G'};
    EXPECT_FALSE(ReadResourceFile(bytes).has_value());
}

}  // namespace
