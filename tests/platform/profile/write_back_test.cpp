// Files written through ProfileWriter read back through ProfileReader. The
// same table runs against the Win32 functions and against our writer, so
// both writers' files read the same.
#include <gtest/gtest.h>

#include <optional>

#include "tests/platform/profile/profile_reads.h"
#include "tests/platform/profile/profile_writes.h"
#include "tests/platform/profile/scratch_files.h"

using tremolo::platform::ProfileReader;
using tremolo::platform::ProfileWriter;

namespace {

// One round trip: the starting file, the writes made to it in a single commit, and the reads that
// must then hold. Reads of untouched keys belong here too, as they show that a write left its
// neighbours alone.
struct WriteBackCase {
    const char* name;
    // An empty string would be a different case: a file that exists but has no bytes.
    std::optional<std::string> file;  // nullopt: no file before the writes
    std::vector<ProfileWrite> writes;
    std::vector<ProfileRead> reads;
};

// Blocks can be checked in both forms: 01 AB FF reads as a block of 3 and as the string 01ABFFAB,
// whose last two digits are the low byte of the sum 0x1AB. Blanks last only inside quotes, because
// the writer keeps the quotes and the reader takes them off. In an 8-bit file a value may lose
// characters, so U+65E5 becomes a question mark while U+20AC, which code page 1252 has, survives.
// Block literals here must hold no zero byte, since the conversion to std::string would stop at
// it.
const WriteBackCase kCases[] = {
    {"a missing file is created",
     std::nullopt,
     {StringWrite{u"Preset", u"Name", u"Slow"}, StringWrite{u"Preset", u"Rate", u"-42"},
      StructWrite{u"Preset", u"Shape", "\x01\xAB\xFF"}, StringWrite{u"Other", u"k", u"v"}},
     {StringRead{u"Preset", u"Name", u"Slow"}, IntRead{u"Preset", u"Rate", uint32_t(-42)},
      StructRead{u"Preset", u"Shape", 3, "\x01\xAB\xFF"}, StringRead{u"Preset", u"Shape", u"01ABFFAB"},
      StringRead{u"Other", u"k", u"v"}}},
    {"an existing key is changed, whatever the case of its name",
     "[S]\r\nkey=old\r\nother=kept\r\n",
     {StringWrite{u"s", u"KEY", u"new"}},
     {StringRead{u"S", u"key", u"new"}, StringRead{u"S", u"other", u"kept"}}},
    {"of duplicate keys the first is written",
     "[S]\r\nk=1\r\nk=2\r\n",
     {StringWrite{u"S", u"k", u"3"}},
     {StringRead{u"S", u"k", u"3"}}},
    {"a new key goes into the first of duplicate sections",
     "[S]\r\na=1\r\n[T]\r\nt=1\r\n[S]\r\nb=2\r\n",
     {StringWrite{u"S", u"b", u"new"}},
     {StringRead{u"S", u"b", u"new"}, StringRead{u"S", u"a", u"1"}, StringRead{u"T", u"t", u"1"}}},
    {"a key line without '=' gets the value",
     "[S]\r\nnoequals\r\n",
     {StringWrite{u"S", u"noequals", u"v"}},
     {StringRead{u"S", u"noequals", u"v"}}},
    {"blanks around names and value are dropped, quotes kept",
     "[S]\r\n",
     {StringWrite{u" S ", u"  k  ", u"  v  "}, StringWrite{u"S", u"q", u"\" v \""}},
     {StringRead{u"S", u"k", u"v"}, StringRead{u"S", u"q", u" v "}}},
    {"a value ends at a line break",
     "[S]\r\n",
     {StringWrite{u"S", u"k", u"line1\r\nline2"}},
     {StringRead{u"S", u"k", u"line1"}}},
    {"the section with the empty name is the lines before the first header",
     "[S]\r\nk=1\r\n",
     {StringWrite{u"", u"top", u"t"}},
     {StringRead{u"", u"top", u"t"}, StringRead{u"S", u"k", u"1"}, StringRead{u"S", u"top", kDefaultText}}},
    {"blocks of any length",
     std::nullopt,
     {StructWrite{u"B", u"empty", ""}, StructWrite{u"B", u"long", std::string(300, '\x5A')}},
     {StructRead{u"B", u"empty", 0, ""}, StringRead{u"B", u"empty", u"00"},
      StructRead{u"B", u"long", 300, std::string(300, '\x5A')}, StructRead{u"B", u"long", 299, std::nullopt}}},
    {"no block or no text deletes the key",
     "[S]\r\na=1\r\nb=2\r\nc=3\r\n",
     {NullStructWrite{u"S", u"a", 4}, StringWrite{u"S", u"b", nullptr}, NullStructWrite{u"S", u"missing", 1}},
     {StringRead{u"S", u"a", kDefaultText}, StringRead{u"S", u"b", kDefaultText}, StringRead{u"S", u"c", u"3"},
      StringRead{u"S", u"missing", kDefaultText}}},
    {"an 8-bit file stays one: characters it lacks become '?'",
     "[S]\r\nk=\xE9\r\n",
     {StringWrite{u"S", u"new", u"\u00E9\u20AC\u65E5"}},
     {StringRead{u"S", u"k", u"\u00E9"}, StringRead{u"S", u"new", u"\u00E9\u20AC?"}}},
    {"a UTF-16 file holds any character",
     Utf16LeFile(u"[S]\r\nk=v\r\n"),
     {StringWrite{u"S", u"new", u"\u65E5\u672C\U0001F600"}, StringWrite{u"\u03A9", u"k", u"\u00E9"}},
     {StringRead{u"S", u"new", u"\u65E5\u672C\U0001F600"}, StringRead{u"\u03A9", u"k", u"\u00E9"}}},
    {"a new file holds any section name",
     std::nullopt,
     {StringWrite{u"\u041C\u044F\u0433\u043A\u0438\u0439", u"k", u"1"}, StringWrite{u"\u03A9", u"k", u"2"}},
     {IntRead{u"\u041C\u044F\u0433\u043A\u0438\u0439", u"k", 1}, IntRead{u"\u03A9", u"k", 2},
      IntRead{u"?", u"k", uint32_t(kDefaultInt)}}},
    {"an 8-bit file holds the names its code page has",
     "[S]\r\nk=1\r\n",
     {StringWrite{u"Caf\u00E9", u"k", u"2"}},
     {IntRead{u"Caf\u00E9", u"k", 2}, IntRead{u"S", u"k", 1}}},
    {"a UTF-8 file holds any character",
     Utf8File("[S]\r\nk=\xC3\xA9\r\n"),
     {StringWrite{u"S", u"new", u"\u65E5\U0001F600"}},
     {StringRead{u"S", u"k", u"\u00E9"}, StringRead{u"S", u"new", u"\u65E5\U0001F600"}}},
};

TEST(ProfileWriter, FilesReadBackWhatWasWritten) {
    const ScratchFolder folder;
    int index = 0;
    for (const WriteBackCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::u16string file = folder.File("case" + std::to_string(index++) + ".ini");
        // The folder is new and each case has its own file name, so skipping this step leaves the
        // writer with no file to start from.
        if (c.file) WriteFileBytes(file, *c.file);
        // Fatal, unlike the read checks: after a failed commit the reads would only report the
        // same fault again. It ends the whole test, so later cases do not run.
        ASSERT_TRUE(WriteAndCommit(file, c.writes));
        // The writer is already gone here, as it lived inside WriteAndCommit. The temporary reader
        // lasts until ExpectReads returns.
        ExpectReads(ProfileReader(file.c_str()), c.reads);
    }
}

// The code page of an 8-bit file lacks the name: the profile functions
// would write it as '?', a section that reads as another; the save is
// refused and the file left as it was.
TEST(ProfileWriter, RefusesANameAnExistingEightBitFileCannotHold) {
    const ScratchFolder folder;
    const struct {
        const char* name;
        std::u16string section;
        std::u16string key;
    } cases[] = {
        {"Greek", u"\u03A9", u"k"},
        {"Cyrillic", u"\u041C\u044F\u0433\u043A\u0438\u0439", u"k"},
        {"in the key", u"S", u"\u65E5"},
    };
    // The file must exist as 8-bit text beforehand: the table above shows that a new file takes
    // these same Greek and Cyrillic names.
    const std::string before = "[S]\r\nk=1\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string file = folder.File("eight-bit.ini");
        // Written anew for every case, so none depends on what the one before it left behind.
        WriteFileBytes(file, before);
        ProfileWriter writer(file.c_str());
        // This write could be saved on its own. It is here to show that one refused name stops the
        // whole commit: the file must still say k=1 afterwards.
        writer.WriteString(u"S", u"k", u"2");
        writer.WriteString(c.section.c_str(), c.key.c_str(), u"3");
        EXPECT_FALSE(writer.Commit());
        // Asked for before the file is read back, since that could replace the thread's error
        // code.
        EXPECT_EQ(LastSaveError(), kNameNotHeld);
        EXPECT_EQ(ReadFileBytes(file), before);
    }
}

TEST(ProfileWriter, WritesToAFolderWithNonAsciiName) {

    const ScratchFolder scratch;
    // Built from UTF-16 text, which the path class converts to the platform's own form. U+65E5 is
    // not in code page 1252, so a path that was narrowed to it on the way would not name this
    // folder.
    const std::filesystem::path folder = scratch.path() / std::filesystem::path(u"Pr\u00E9sets \u65E5");
    // Needed before the write, because a commit does not make missing folders, as the next test
    // shows.
    std::filesystem::create_directory(folder);
    const std::u16string file = (folder / std::filesystem::path(u"b\u00E4nk.ini")).u16string();
    ASSERT_TRUE(WriteAndCommit(file, {StringWrite{u"S", u"k", u"v"}}));
    ExpectReads(ProfileReader(file.c_str()), {StringRead{u"S", u"k", u"v"}});
}

TEST(ProfileWriter, CommitReportsAFileInAMissingFolder) {
    const ScratchFolder folder;
    // The folder between the scratch folder and the file is never created.
    const std::filesystem::path file = folder.path() / "missing" / "p.ini";
    EXPECT_FALSE(WriteAndCommit(file.u16string(), {StringWrite{u"S", u"k", u"v"}}));
    // A failed commit must not leave the folder behind either.
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

}  // namespace
