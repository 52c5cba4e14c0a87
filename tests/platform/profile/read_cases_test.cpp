// One table of files and what reading them gives. On Windows ProfileReader
// is the system's profile functions, elsewhere our reader: passing on both
// targets shows that the two agree.
#include <gtest/gtest.h>

#include "tests/platform/profile/profile_reads.h"
#include "tests/platform/profile/scratch_files.h"

using tremolo::platform::ProfileReader;

namespace {

using namespace std::string_literals;

// One file and the reads made from it. The reads run in order against a single reader, and the
// name is only for failure messages, so a new case needs nothing but a new row in the table.
struct ReadCase {
    const char* name;
    // The file's exact bytes, written as they stand with any byte-order mark included. A plain
    // literal with a NUL in it would be cut there on conversion to std::string, so such a file
    // needs the s suffix, as the NUL case has.
    std::string file;
    std::vector<ProfileRead> reads;
};

// Takes unsigned char so that values such as 0xAB can stand in the braces: where char is signed, a
// constant above 0x7F would be a narrowing error there. Zero bytes are kept, because the length
// comes from the list and not from a terminator.
std::string Block(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// 600 bytes of a pattern, as WritePrivateProfileStruct writes them.
std::string LongBlock() {
    std::string bytes;
    // Only the low byte of i * 7 stays, so i = 37 gives 259 and thus 3. As 7 is odd, the first 256
    // steps go through every byte value once before the pattern repeats.
    for (int i = 0; i < 600; ++i) bytes += char(i * 7);
    return bytes;
}

// Builds the stored form of LongBlock by hand, so the expected text does not come from the code
// under test: two upper-case hex digits per byte, then two for the low byte of the sum of all
// bytes. The pattern starts 0, 7, 14, so the value starts with 00070E. The sum is 1257900, or
// 0x1331AC, so it ends with AC, and the value is 1202 digits long.
std::string LongBlockLine() {
    static const char digits[] = "0123456789ABCDEF";
    std::string line = "long=";
    unsigned sum = 0;
    for (const char byte : LongBlock()) {
        // Where char is signed, a byte from 0x80 up is negative, and shifting it would index
        // before the digits; it would also lower the sum instead of raising it.
        const auto b = static_cast<unsigned char>(byte);
        line += digits[b >> 4];
        line += digits[b & 0xF];
        sum += b;
    }
    // Masking both digits drops everything above the sum's low byte, which is all that the format
    // keeps.
    return line + digits[(sum >> 4) & 0xF] + digits[sum & 0xF] + "\r\n";
}

// In the byte-block case, ok holds 01 AB FF and its sum: 1 + 171 + 255 = 427 = 0x1AB, so the last
// two digits are AB. Three bytes need exactly 8 digits, which is why reads of 2 or 4 bytes are
// refused, and badsum differs only in its sum. Even a block of no bytes has a sum, so 00 is
// accepted for a count of 0 and an empty value is not. Where a key must not be found, the read
// expects kDefaultText; an empty expected string means that the key was found empty or that the
// buffer or default left nothing.
const ReadCase kCases[] = {
    {"names match without regard to ASCII case",
     "[Sec]\r\nKey=Value\r\n[CAF\xC9]\r\nK\xC9Y=accented\r\n",
     {StringRead{u"Sec", u"Key", u"Value"}, StringRead{u"SEC", u"KEY", u"Value"}, StringRead{u"sec", u"key", u"Value"},
      StringRead{u"caf\u00C9", u"k\u00C9y", u"accented"}, StringRead{u"CAF\u00E9", u"K\u00C9Y", kDefaultText},
      StringRead{u"CAF\u00C9", u"K\u00E9Y", kDefaultText}}},
    {"blanks around names and values are not part of them",
     "  [ Blank Section ]  \r\n  Spaced  =   padded value  \r\n\tTab\t=\ttabbed\t\r\n\vform\f=\f\vfed\v\r\n"
     "k = a  b \r\n",
     {StringRead{u"Blank Section", u"Spaced", u"padded value"},
      StringRead{u" Blank Section ", u"  Spaced  ", u"padded value"}, StringRead{u"blank section", u"tab", u"tabbed"},
      StringRead{u"Blank Section", u"form", u"fed"}, StringRead{u"Blank Section", u"k", u"a  b"}}},
    {"only ASCII blanks are trimmed",
     Utf16LeFile(u"[U]\r\n\u00A0k1\u00A0=\u00A0a\u00A0\r\n\u3000k2\u3000=\u3000b\u3000\r\nk3=\u2003c\u0085\r\n"),
     {StringRead{u"U", u"k1", kDefaultText}, StringRead{u"U", u"\u00A0k1\u00A0", u"\u00A0a\u00A0"},
      StringRead{u"U", u"\u3000k2\u3000", u"\u3000b\u3000"}, StringRead{u"U", u"k3", u"\u2003c\u0085"}}},
    {"a value in matching quotes loses them",
     "[Q]\r\nq1=\"quoted\"\r\nq2='single'\r\nq3=\"unterminated\r\nq4=\" spaced \"\r\nq5=\"a\"b\"\r\nq6='mixed\"\r\n"
     "q7=\"\"\r\nq8=\"\r\nq9= \"x\" \r\nq10=x\"y\"\r\n",
     {StringRead{u"Q", u"q1", u"quoted"}, StringRead{u"Q", u"q2", u"single"},
      StringRead{u"Q", u"q3", u"\"unterminated"}, StringRead{u"Q", u"q4", u" spaced "},
      StringRead{u"Q", u"q5", u"a\"b"}, StringRead{u"Q", u"q6", u"'mixed\""}, StringRead{u"Q", u"q7", u""},
      StringRead{u"Q", u"q8", u"\""}, StringRead{u"Q", u"q9", u"x"}, StringRead{u"Q", u"q10", u"x\"y\""}}},
    {"the default loses trailing spaces and its quotes",
     "[D]\r\n",
     {StringRead{u"D", u"missing", u"  def", 64, u"  def  "}, StringRead{u"D", u"missing", u"def\t", 64, u"def\t"},
      StringRead{u"D", u"missing", u"def", 64, u"\"def\""}, StringRead{u"D", u"missing", u"def", 64, u"'def'"},
      StringRead{u"D", u"missing", u"  \"def\"", 64, u"  \"def\"  "}, StringRead{u"D", u"missing", u"", 64, nullptr}}},
    {"a string is cut to one character less than the buffer",
     "[C]\r\nKey=Value\r\nq=\"quoted\"\r\n",
     {StringRead{u"C", u"Key", u"Va", 3}, StringRead{u"C", u"Key", u"Value", 6}, StringRead{u"C", u"Key", u"", 1},
      StringRead{u"C", u"Key", u"", 0}, StringRead{u"C", u"missing", u"de", 3, u"default"},
      StringRead{u"C", u"q", u"qu", 3}, StringRead{u"C", u"q", u"quote", 6}, StringRead{u"C", u"q", u"quoted", 8},
      // The closing quote goes after the cut: a quoted value that just fits loses its last character.
      StringRead{u"C", u"q", u"quote", 7}, StringRead{u"C", u"missing", u"de", 4, u"\"def\""}}},
    {"a long line is read whole and cut to the buffer",
     "[L]\r\nk=" + std::string(100000, 'x') + "\r\nafter=1\r\n",
     {StringRead{u"L", u"k", std::u16string(1023, u'x')}, StringRead{u"L", u"after", u"1"}}},
    {"comment lines",
     "[S]\r\n;Key=commented\r\nKey=real\r\n  ; indented=3\r\n#hash=2\r\n",
     {StringRead{u"S", u"Key", u"real"}, StringRead{u"S", u"#hash", u"2"},
      // The Win32 functions find even comment lines by their name.
      StringRead{u"S", u";Key", u"commented"}, StringRead{u"S", u"; indented", u"3"}}},
    {"lines without '='",
     "[A]\r\nnoequals\r\nlater\r\nlater=1\r\n[Broken\r\nk3=3\r\n",
     {StringRead{u"A", u"noequals", kDefaultText}, StringRead{u"A", u"later", kDefaultText},
      StringRead{u"A", u"k3", u"3"}, StringRead{u"Broken", u"k3", kDefaultText},
      StringRead{u"[Broken", u"k3", kDefaultText}}},
    {"section headers end at their last ']'",
     "[A]junk\r\nk1=1\r\n[C]x]\r\nk2=2\r\n[D]]\r\nk3=3\r\n",
     {StringRead{u"A", u"k1", u"1"}, StringRead{u"C", u"k2", kDefaultText}, StringRead{u"C]x", u"k2", u"2"},
      StringRead{u"D]", u"k3", u"3"}}},
    {"of duplicate keys the first counts",
     "[S]\r\ndup=first\r\nDUP=second\r\n",
     {StringRead{u"S", u"dup", u"first"}, StringRead{u"S", u"Dup", u"first"}}},
    {"of duplicate sections the first counts",
     "[S]\r\na=1\r\n[T]\r\nt=1\r\n[s]\r\na=2\r\nb=3\r\n",
     {StringRead{u"S", u"a", u"1"}, StringRead{u"S", u"b", kDefaultText}, StringRead{u"T", u"t", u"1"}}},
    {"lines before the first header are the section with the empty name",
     "top=5\r\n[S]\r\nk=1\r\n[]\r\nv=9\r\n",
     {IntRead{u"", u"top", 5}, StringRead{u"", u"v", kDefaultText}, StringRead{u"S", u"top", kDefaultText}}},
    {"the value starts after the first '='",
     "[E]\r\nk = a=b \r\n=emptykey\r\na b = 1\r\n",
     {StringRead{u"E", u"k", u"a=b"}, StringRead{u"E", u"", u"emptykey"}, StringRead{u"E", u"a b", u"1"},
      StringRead{u"E", u"a", kDefaultText}}},
    {"CR, LF and CRLF end lines",
     "[S]\nlf=1\rcr=2\r\ncrlf=3\n\n[T]\rk=4\r[U]\r\nlast=5",
     {StringRead{u"S", u"lf", u"1"}, StringRead{u"S", u"cr", u"2"}, StringRead{u"S", u"crlf", u"3"},
      StringRead{u"T", u"k", u"4"}, StringRead{u"U", u"last", u"5"}}},
    {"a NUL ends a name or a value",
     "[S]\r\nn=a\0b\r\nk= a \0b\r\nnul\0key=x\r\nempty=\0\r\n[T\0x]\r\nk=t\r\n"s,
     {StringRead{u"S", u"n", u"a"}, StringRead{u"S", u"k", u"a "}, StringRead{u"S", u"nul", u"x"},
      StringRead{u"S", u"empty", u""}, IntRead{u"S", u"empty", uint32_t(kDefaultInt)}, StringRead{u"T", u"k", u"t"}}},
    {"byte blocks",
     "[B]\r\nok=01ABFFAB\r\nlower=01abffab\r\nmixed=01aBfFAB\r\nbadsum=01ABFFAC\r\nodd=01ABFFA\r\nnonhex=01ZZFFAB\r\n"
     "spaced=  01ABFFAB  \r\nquoted=\"01ABFFAB\"\r\nzero=00\r\nempty=\r\ninner=01 ABFFAB\r\nplus=+1ABFFAB\r\n" +
         LongBlockLine(),
     {StructRead{u"B", u"ok", 3, Block({0x01, 0xAB, 0xFF})}, StructRead{u"B", u"ok", 2, std::nullopt},
      StructRead{u"B", u"ok", 4, std::nullopt}, StructRead{u"B", u"lower", 3, Block({0x01, 0xAB, 0xFF})},
      StructRead{u"B", u"mixed", 3, Block({0x01, 0xAB, 0xFF})}, StructRead{u"B", u"badsum", 3, std::nullopt},
      StructRead{u"B", u"odd", 3, std::nullopt}, StructRead{u"B", u"nonhex", 3, std::nullopt},
      StructRead{u"B", u"spaced", 3, Block({0x01, 0xAB, 0xFF})}, StructRead{u"B", u"quoted", 3, std::nullopt},
      StructRead{u"B", u"zero", 0, ""}, StructRead{u"B", u"empty", 0, std::nullopt},
      StructRead{u"B", u"missing", 0, std::nullopt}, StructRead{u"B", u"inner", 3, std::nullopt},
      StructRead{u"B", u"plus", 3, std::nullopt}, StructRead{u"B", u"long", 600, LongBlock()}}},
    {"8-bit text is code page 1252",
     "[S]\r\nk=\xE9\x80\x9F\xFF\r\nunassigned=\x81\x8D\x8F\x90\x9D\r\nutf8=\xC3\xA9\r\n",
     {StringRead{u"S", u"k", u"\u00E9\u20AC\u0178\u00FF"},
      StringRead{u"S", u"unassigned", u"\u0081\u008D\u008F\u0090\u009D"}, StringRead{u"S", u"utf8", u"\u00C3\u00A9"}}},
    {"UTF-8 after its byte-order mark",
     Utf8File("[S\xC3\xA9]\r\nk=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n"),
     {StringRead{u"S\u00E9", u"k", u"\u00E9\u20AC\U0001F600"}}},
    {"broken UTF-8 gives U+FFFD for what was read up to the fault",
     Utf8File("[S]\r\na=<\xC3\x28>\r\nb=<\xED\xA0\x80>\r\nc=<\xE0\x80\x80>\r\nd=<\xF4\x90\x80\x80>\r\ne=<\xC0\xAF>\r\n"
              "f=<\xE1\x80>\r\ng=<\xF5\x80>\r\nh=<\xFE\xFF>\r\ni=<\xEF\xBB\xBF>\r\n"),
     {StringRead{u"S", u"a", u"<\uFFFD(>"}, StringRead{u"S", u"b", u"<\uFFFD\uFFFD>"},
      StringRead{u"S", u"c", u"<\uFFFD\uFFFD>"}, StringRead{u"S", u"d", u"<\uFFFD\uFFFD\uFFFD>"},
      StringRead{u"S", u"e", u"<\uFFFD\uFFFD>"}, StringRead{u"S", u"f", u"<\uFFFD>"},
      StringRead{u"S", u"g", u"<\uFFFD\uFFFD>"}, StringRead{u"S", u"h", u"<\uFFFD\uFFFD>"},
      StringRead{u"S", u"i", u"<\uFEFF>"}}},
    {"UTF-16 little-endian after its byte-order mark",
     Utf16LeFile(u"[\u65E5\u672C]\r\nk=\u00E9\U0001F600\xD800x\r\n"),
     {StringRead{u"\u65E5\u672C", u"k", u"\u00E9\U0001F600\xD800x"}}},
    {"UTF-16 big-endian after its byte-order mark",
     Utf16BeFile(u"[S]\r\nk=\u00E9\u20AC\r\n"),
     {StringRead{u"S", u"k", u"\u00E9\u20AC"}}},
    {"UTF-16 without a byte-order mark is no UTF-16",
     Utf16LeFile(u"[S]\r\nk=v\r\n").substr(2),
     {StringRead{u"S", u"k", kDefaultText}}},
};

// GetPrivateProfileInt on a key's text (the key is missing for nullptr).
struct IntCase {
    const char* text;
    // The result as unsigned, so negative numbers are given by their 32-bit pattern: -5 is
    // 4294967291.
    uint32_t expected;
};

// Numbers wrap modulo 2^32: 99999999999 less 23 times 4294967296 is 1215752191, and a minus sign
// negates the result in the same way. Reading stops at the first character that is no digit of the
// base, so 0b12 gives 1. The prefixes 0x, 0b and 0o count only in lower case, and a bare leading
// zero does not mean octal. Text that is empty after trimming gives the default, but a quoted
// blank gives 0. Control characters stand in a literal of their own, because a hex escape would
// take the digits after it as part of itself.
const IntCase kIntCases[] = {
    {"42", 42},
    {"-5", uint32_t(-5)},
    {"+5", 5},
    {"abc", 0},
    {"12abc", 12},
    {"1e3", 1},
    {"010", 10},
    {"-0", 0},
    {"--3", 0},
    {"-", 0},
    {"  - 3", 0},
    {"", uint32_t(kDefaultInt)},
    {"   ", uint32_t(kDefaultInt)},
    {nullptr, uint32_t(kDefaultInt)},
    {"0x10", 16},
    {"0X10", 0},
    {"-0x10", uint32_t(-16)},
    {"+0x1F", 31},
    {"0x1g", 1},
    {"0x-5", 0},
    {"0xFFFFFFFFF", 0xFFFFFFFF},
    {"0b11", 3},
    {"-0b11", uint32_t(-3)},
    {"0b12", 1},
    {"0B11", 0},
    {"0o17", 15},
    {"+0o17", 15},
    {"0o8", 0},
    {"0O17", 0},
    {"4294967295", 0xFFFFFFFF},
    {"3000000000", 3000000000},
    {"2147483648", 2147483648},
    {"4294967296", 0},
    {"99999999999", 1215752191},
    {"-99999999999", uint32_t(-1215752191)},
    {"-2147483649", 2147483647},
    {"\"7\"", 7},
    {"'8'", 8},
    {"\" -7\"", uint32_t(-7)},
    {"\"\v\f5\"", 5},
    {"\" \"", 0},
    {"\"\"", uint32_t(kDefaultInt)},
    // Every control character before the number is passed over, as white space is.
    {"\x01" "50", 50},
    {"\x08" "50", 50},
    {"\x0E" "50", 50},
    {"\x1F" "50", 50},
    {"\x01\x1F -50", uint32_t(-50)},
    {"-\x01" "50", 0},
    {"\x7F" "50", 0},
    // Only the first 29 characters are read, quotes included.
    {"0000000000000000000000000007", 7},
    {"000000000000000000000000000007", 0},
    {"\"00000000000000000000000000017\"", 1},
};

// Gives every case a file and a reader of its own. The checks inside ExpectReads are not fatal, so
// one run reports the failures of all cases.
TEST(ProfileReader, ReadsEveryCaseAsTheWin32FunctionsDo) {
    const ScratchFolder folder;
    int index = 0;
    for (const ReadCase& c : kCases) {
        // Stays in force while ExpectReads adds its own trace, so a failure shows both the case
        // and the section and key.
        SCOPED_TRACE(c.name);
        // A file name of its own per case: the Win32 side caches files by name.
        const std::string name = "case" + std::to_string(index++) + ".ini";
        // The file is complete before the reader is made, so the result does not depend on when a
        // reader loads it.
        WriteFileBytes(folder.path() / name, c.file);
        const ProfileReader reader(folder.File(name).c_str());
        ExpectReads(reader, c.reads);
    }
}

// Gives the key for a row of kIntCases, such as k14 for row 14. It must build the same name as the
// loop that writes the file. Copying char by char into UTF-16 is right here because decimal digits
// are ASCII.
std::u16string IntKey(std::size_t index) {
    const std::string digits = std::to_string(index);
    return u"k" + std::u16string(digits.begin(), digits.end());
}

// Puts all rows in one section of one file, each under a key of its own: with a shared key only
// the first row would ever be read.
TEST(ProfileReader, ReadsIntegersAsTheWin32FunctionsDo) {
    const ScratchFolder folder;
    std::string file = "[I]\r\n";
    // A row with nullptr gets no line at all, so its key is truly missing, while an empty text
    // still gets a line with nothing after the equals sign. Both must give the default, but by
    // different ways.
    for (std::size_t i = 0; i < std::size(kIntCases); ++i)
        if (kIntCases[i].text) file += "k" + std::to_string(i) + "=" + kIntCases[i].text + "\r\n";
    WriteFileBytes(folder.path() / "integers.ini", file);
    const ProfileReader reader(folder.File("integers.ini").c_str());
    for (std::size_t i = 0; i < std::size(kIntCases); ++i) {
        // The trace shows the text and not the key, since the key only holds the row number.
        SCOPED_TRACE(kIntCases[i].text ? kIntCases[i].text : "(missing)");
        EXPECT_EQ(reader.GetInt(u"I", IntKey(i).c_str(), kDefaultInt), kIntCases[i].expected);
    }
}

// Nothing is written to the folder, so the reader is given a path with no file. The missing block
// is asked for with a count of 0 because there the buffer cannot show a difference: only the
// refusal itself tells it from an accepted empty block.
TEST(ProfileReader, GivesTheDefaultsForAMissingFile) {
    const ScratchFolder folder;
    const ProfileReader reader(folder.File("missing.ini").c_str());
    ExpectReads(reader, {StringRead{u"S", u"k", kDefaultText}, IntRead{u"S", u"k", uint32_t(kDefaultInt)},
                         StructRead{u"S", u"k", 0, std::nullopt}});
}

}  // namespace
