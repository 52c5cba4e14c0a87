// Our writer's edits, byte for byte: a set key changes its own line and
// nothing else, a new key or section goes where a person would put it, and
// the file keeps its encoding and line breaks.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>


#include "text/ini_document.h"
#include "tests/platform/profile/profile_writes.h"
#include "tests/platform/profile/scratch_files.h"

using tremolo::platform::ProfileWriter;

namespace {

using namespace std::string_literals;

// One row of the table: the bytes a file starts with, the writes that go together into one
// WriteAndCommit, and the bytes it must hold afterwards.
struct EditCase {
    const char* name;
    // An empty string is different from nullopt: it creates a file of zero bytes, which the last
    // case uses to show that such a file gets its encoding chosen as a new one does.
    std::optional<std::string> file;  // nullopt: no file before the writes
    // A null value deletes its key, whether it comes as a StringWrite with nullptr or as a
    // NullStructWrite. Deleting a key that is not there, like "none" in [T], leaves the file as it
    // is.
    std::vector<ProfileWrite> writes;
    // Raw bytes, not decoded text, so a changed encoding, line break or trailing blank makes the
    // case fail.
    std::string expected;
};

// A block's last two hex digits are the low byte of the sum of its bytes: 01 + AB + FF is 0x1AB,
// so AB follows 01ABFF, and an empty block is just its sum, 00. In the code page 1252 case the
// three '?' stand for two characters: one for U+65E5 and two for U+1F600, which is a surrogate
// pair in UTF-16. Literals with the s suffix keep their NUL characters, which a plain char pointer
// would end at. "\xBD" "1" is split because a hex escape would otherwise take the 1 as a further
// digit.
const EditCase kCases[] = {
    {"a new file is UTF-16 with CRLF line breaks",
     std::nullopt,
     {StringWrite{u"S", u"k", u"\u00E9"}},
     Utf16LeFile(u"[S]\r\nk=\u00E9\r\n")},
    {"a new file of ASCII text is 8-bit, as the Win32 functions write it",
     std::nullopt,
     {StringWrite{u"S", u"k", u"v"}, StructWrite{u"S", u"b", "\x01\xAB\xFF"}, StringWrite{u"T", u"k", u"w"}},
     "[S]\r\nk=v\r\nb=01ABFFAB\r\n[T]\r\nk=w\r\n"},
    {"a new file whose section needs more than ASCII is UTF-16",
     std::nullopt,
     {StringWrite{u"Caf\u00E9", u"k", u"v"}},
     Utf16LeFile(u"[Caf\u00E9]\r\nk=v\r\n")},
    {"a key's line changes after its '=' and nothing else does",
     "; about\n[S]\n  Key = 1  \n\n[T]\nKey=2",
     {StringWrite{u"s", u"KEY", u"7"}},
     "; about\n[S]\n  Key = 7\n\n[T]\nKey=2"},
    {"a deleted key takes its line and line break and nothing else",
     "; about\n[S]\n  Key = 1  \nk=2\n[T]\nKey=3\nlast=4",
     {NullStructWrite{u"s", u"KEY", 8}, StringWrite{u"T", u"last", nullptr}, NullStructWrite{u"T", u"none", 1}},
     "; about\n[S]\nk=2\n[T]\nKey=3\n"},
    {"a key line without '=' gets one",
     "[S]\r\nnoequals  \r\n",
     {StringWrite{u"S", u"noequals", u"v"}},
     "[S]\r\nnoequals=v\r\n"},
    {"of duplicate keys only the first line changes",
     "[S]\r\nk=1\r\nK=2\r\n",
     {StringWrite{u"S", u"k", u"3"}},
     "[S]\r\nk=3\r\nK=2\r\n"},
    {"a new key follows the section's last key, before the blank lines",
     "[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n",
     {StringWrite{u"A", u"n", u"v"}},
     "[A]\r\nx=1\r\nn=v\r\n\r\n\r\n[B]\r\ny=2\r\n"},
    {"a new key goes before a comment that ends its section",
     "[A]\r\nx=1\r\n;c\r\ny=2\r\n; about B\r\n[B]\r\n",
     {StringWrite{u"A", u"n", u"v"}},
     "[A]\r\nx=1\r\n;c\r\ny=2\r\nn=v\r\n; about B\r\n[B]\r\n"},
    {"a new key in a section without keys follows its header",
     "[A]\r\n\r\n[B]\r\n",
     {StringWrite{u"A", u"n", u"v"}},
     "[A]\r\nn=v\r\n\r\n[B]\r\n"},
    {"a new key goes into the first of duplicate sections",
     "[A]\r\n[B]\r\n[a]\r\n",
     {StringWrite{u"A", u"n", u"v"}},
     "[A]\r\nn=v\r\n[B]\r\n[a]\r\n"},
    {"the file's last line gets a line break before a new one",
     "[A]\nx=1",
     {StringWrite{u"A", u"n", u"v"}, StringWrite{u"B", u"k", u"w"}},
     "[A]\nx=1\nn=v\n[B]\nk=w\n"},
    {"new lines take the file's first line break",
     "[A]\rx=1\r\n",
     {StringWrite{u"A", u"n", u"v"}},
     "[A]\rx=1\r\nn=v\r"},
    {"a new section goes to the end",
     "[A]\r\nx=1\r\n\r\n",
     {StringWrite{u"New", u"k", u"v"}},
     "[A]\r\nx=1\r\n\r\n[New]\r\nk=v\r\n"},
    {"the section with the empty name is the lines before the first header",
     "top=1\r\n\r\n[S]\r\n",
     {StringWrite{u"", u"n", u"v"}},
     "top=1\r\nn=v\r\n\r\n[S]\r\n"},
    {"a file without lines before its first header gets them at its start",
     "[S]\r\n",
     {StringWrite{u"", u"n", u"v"}},
     "n=v\r\n[S]\r\n"},
    {"names and value lose their blanks, a value its line break and what follows",
     "[S]\r\n",
     {StringWrite{u" S ", u"\tk ", u"  v  "}, StringWrite{u"S", u"l", u"line1\r\n[T]\r\nline2=x"}},
     "[S]\r\nk=v\r\nl=line1\r\n"},
    {"blocks are upper-case hex and their sum",
     "[S]\r\n",
     {StructWrite{u"S", u"b", "\x01\xAB\xFF"}, StructWrite{u"S", u"e", ""}, StructWrite{u"S", u"z", "\0\0"s}},
     "[S]\r\nb=01ABFFAB\r\ne=00\r\nz=000000\r\n"},
    {"an 8-bit file stays 8-bit, '?' for what code page 1252 lacks",
     "[S]\r\nk=\xE9\x81\r\n",
     {StringWrite{u"S", u"n", u"\u00E9\u20AC\u0178\u0081\u65E5\U0001F600"}},
     "[S]\r\nk=\xE9\x81\r\nn=\xE9\x80\x9F\x81???\r\n"},
    {"a UTF-8 file stays UTF-8",
     Utf8File("[S]\r\n"),
     {StringWrite{u"S", u"n", u"\u00E9\U0001F600"}},
     Utf8File("[S]\r\nn=\xC3\xA9\xF0\x9F\x98\x80\r\n")},
    {"a UTF-16 big-endian file stays so",
     Utf16BeFile(u"[S]\n"),
     {StringWrite{u"S", u"n", u"\u65E5"}},
     Utf16BeFile(u"[S]\nn=\u65E5\n")},
    {"NUL characters and unassigned bytes elsewhere in an 8-bit file stay",
     "[S]\r\nk=a\0b\r\n[T\0x]\r\nraw=\x81\x8D\x8F\x90\x9D\xFF\r\n"s,
     {StringWrite{u"S", u"k", u"c"}, StringWrite{u"T", u"n", u"d"}},
     "[S]\r\nk=c\r\n[T\0x]\r\nraw=\x81\x8D\x8F\x90\x9D\xFF\r\nn=d\r\n"s},
    {"bytes that are no UTF-8 stay in the lines of a UTF-8 file that no edit changes",
     Utf8File("; caf\xE9 \xFF\xC3\r\n[S]\r\nk=1\r\n;\xF0\x9F\x98\r\nj=\xE2\x82\r\n[T]\r\nt=\xED\xA0\x80"),
     {StringWrite{u"S", u"k", u"2"}, StringWrite{u"S", u"n", u"\u00E9"}, StringWrite{u"U", u"u", u"3"}},
     Utf8File("; caf\xE9 \xFF\xC3\r\n[S]\r\nk=2\r\n;\xF0\x9F\x98\r\nj=\xE2\x82\r\nn=\xC3\xA9\r\n[T]\r\n"
              "t=\xED\xA0\x80\r\n[U]\r\nu=3\r\n")},
    {"a changed value of a UTF-8 file loses its bytes that are no UTF-8, and only it",
     Utf8File("[S]\r\nk=\xFF\r\nj=\xFF\r\n"),
     {StringWrite{u"S", u"k", u"\uFFFD" u"1"}},
     Utf8File("[S]\r\nk=\xEF\xBF\xBD" "1\r\nj=\xFF\r\n")},
    {"a name the code page holds keeps an 8-bit file 8-bit",
     "[S]\r\n",
     {StringWrite{u"Caf\u00E9 \u20AC", u"k", u"v"}},
     "[S]\r\n[Caf\xE9 \x80]\r\nk=v\r\n"},
    {"an empty file is written as a new one",
     "",
     {StringWrite{u"\u041C\u044F\u0433\u043A\u0438\u0439", u"k", u"v"}},
     Utf16LeFile(u"[\u041C\u044F\u0433\u043A\u0438\u0439]\r\nk=v\r\n")},
};

TEST(ProfileWriter, EditsFilesMinimally) {
    const ScratchFolder folder;
    int index = 0;
    for (const EditCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A name of its own for each case keeps a nullopt case from finding the file an earlier
        // case left in the shared folder.
        const std::u16string file = folder.File("case" + std::to_string(index++) + ".ini");
        if (c.file) WriteFileBytes(file, *c.file);
        // A failed commit ends the whole test, since the file would then say nothing about the
        // edit; a mismatch in the bytes below is only recorded, and the next case still runs.
        ASSERT_TRUE(WriteAndCommit(file, c.writes));
        EXPECT_EQ(ReadFileBytes(file), c.expected);
    }
}

// Rewriting this file with the same value would give the same bytes, because an edit keeps the
// blank after '='. Only the modification time can tell that nothing was written.
TEST(ProfileWriter, WritesNothingWhenNoValueChanges) {
    const ScratchFolder folder;
    const std::u16string existing = folder.File("existing.ini");
    WriteFileBytes(existing, "[S]\r\nk = same\r\n");
    // Taken after the setup's own write, so that only the commit can move it.
    const auto before = std::filesystem::last_write_time(existing);
    // The second write reaches the same key through names in another case, and its value equals
    // the stored one only once its blanks are gone. The comparison must therefore come after both
    // of these steps.
    ASSERT_TRUE(WriteAndCommit(existing, {StringWrite{u"S", u"k", u"same"}, StringWrite{u"s", u"K", u" same "}}));
    EXPECT_EQ(ReadFileBytes(existing), "[S]\r\nk = same\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(existing), before);
}

// A name that would not read back as itself refuses the whole commit; before,
// the edit was dropped and the commit reported done. (Names that an existing
// 8-bit file's code page lacks: tests/platform/profile/write_back_test.cpp.)
TEST(ProfileWriter, RefusesNamesThatWouldReadAsOthers) {
    const ScratchFolder folder;
    // Each name would break the line it is put in. The key "[T]" would give "[T]=2", which reads
    // as a header for T with text after its bracket. The section with a line break would give "[S"
    // and "[T]]", a key line and a section named "T]". The key "k\nx" would leave a line "k" and a
    // line "x=4".
    const StringWrite kWrites[] = {{u"S", u"a=b", u"1"}, {u"S", u"[T]", u"2"}, {u"S\r\n[T]", u"k", u"3"},
                                   {u"S", u"k\nx", u"4"}};
    for (const StringWrite& write : kWrites) {
        SCOPED_TRACE(Printable(write.section) + " " + Printable(write.key));
        const std::u16string existing = folder.File("existing.ini");
        // Written anew in each round, so that a round does not start from what the one before
        // left.
        WriteFileBytes(existing, "[S]\r\n");
        // Successful calls do not reset errno, so without this an EINVAL from the previous round
        // could satisfy the check below.
        errno = 0;
        // The valid write comes first on purpose: a writer that applied edits one by one until it
        // met the bad name would leave k=v in the file. The refusal has to cover both writes.
        EXPECT_FALSE(WriteAndCommit(existing, {StringWrite{u"S", u"k", u"v"}, write}));
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(ReadFileBytes(existing), "[S]\r\n");
        // The name can serve every round because a refused commit must not create the file, not
        // even an empty one.
        const std::u16string missing = folder.File("missing.ini");
        EXPECT_FALSE(WriteAndCommit(missing, {write}));
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

}  // namespace

namespace {

// The sections a file holds, as the reads find them: each once, as its first
// header spells it, in the file's order.
TEST(IniDocumentSections, AreNamedOnceInFileOrder) {
    // These cases build the document straight from UTF-16 text, without a file or its encoding.
    // They pin down what counts as a header: the name runs to the last ']' of the line, so "[C]]"
    // names "C]", and a '[' that is never closed does not hide the header on the next line.
    const struct {
        const char* name;
        std::u16string text;
        // The order matters, and so does the spelling: "[Gentle]" followed later by "[GENTLE]"
        // gives one entry, spelled "Gentle", in the place of the first.
        std::vector<std::u16string> sections;
    } cases[] = {
        {"no header", u"k=1\r\n", {}},
        {"lines before the first header belong to no named section", u"k=1\r\n[A]\r\nk=2\r\n", {u"A"}},
        {"a name again in another case is the same section", u"[Gentle]\r\n[B]\r\n[GENTLE]\r\n", {u"Gentle", u"B"}},
        {"blanks around the name and text after the last ']'", u"  [ Deep stereo ] x\n[C]]\n", {u"Deep stereo", u"C]"}},
        {"a '[' without ']' is a key line", u"[open\r\n[Shut]\r\n", {u"Shut"}},
        {"no line break at the end", u"[Last]", {u"Last"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tremolo::text::IniDocument document(c.text);
        const auto names = document.SectionNames();
        // Copied into a vector of strings so that the comparison covers number, order and exact
        // spelling at once, whatever container and string type SectionNames returns.
        EXPECT_EQ(std::vector<std::u16string>(names.begin(), names.end()), c.sections);
    }
}

}  // namespace
