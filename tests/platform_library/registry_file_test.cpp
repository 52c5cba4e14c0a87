// Registry files through the platform library's C API: what export writes,
// what import reads, and that a faulty file changes nothing.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tests/platform_library/platform_registry_fixture.h"
#include "tests/platform/registry/registry_test_text.h"

namespace {

// Checks registry files in both directions: what an export writes, character by character, and
// what an import makes of files from an export, in the registry editor's form or written by hand.
// The fixture's helpers wrap the calls; the tests set raw value bytes, export or import a whole
// file, and compare text, values or complete exports. An import either applies a file whole, or
// reports a line and a fault and leaves the registry as it was. A last test bounds how the import
// time grows with the number of entries.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The text of an export, after checking its byte-order mark.
std::u16string TextOf(const std::vector<uint8_t>& file) {
    EXPECT_GE(file.size(), 2u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xFE);
    std::u16string text;
    for (std::size_t i = 2; i + 1 < file.size(); i += 2)
        text.push_back(static_cast<char16_t>(file[i] | file[i + 1] << 8));
    return text;
}

// The lines are views into the text passed in, which must outlive them. Blank lines stay as empty
// entries, and text after the last line end is dropped.
std::vector<std::u16string_view> LinesOf(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    for (std::size_t end; (end = text.find(u"\r\n")) != std::u16string_view::npos; text.remove_prefix(end + 2))
        lines.push_back(text.substr(0, end));
    return lines;
}

class RegistryFileTest : public PlatformRegistryTest {
protected:
    static std::vector<uint8_t> Export(HKEY key) {
        // Two calls: with no buffer the export tells its size, then it fills a buffer of just that
        // size.
        uint32_t size = 0;
        EXPECT_EQ(TremoloRegExport(key, nullptr, &size), TREMOLO_REG_SUCCESS);
        std::vector<uint8_t> file(size);
        EXPECT_EQ(TremoloRegExport(key, file.data(), &size), TREMOLO_REG_SUCCESS);
        return file;
    }
    // Joins the exports of the four roots into one run of bytes. It is for comparing states of the
    // registry, not for importing.
    static std::vector<uint8_t> ExportEverything() {
        std::vector<uint8_t> files;
        for (HKEY root : kRoots) {
            const std::vector<uint8_t> file = Export(root);
            files.insert(files.end(), file.begin(), file.end());
        }
        return files;
    }

    struct Outcome {
        int32_t result;
        std::u16string error;
    };
    static Outcome Import(const std::vector<uint8_t>& file) {
        std::array<TremoloChar, 512> error;
        // Filled so that an untouched buffer cannot pass for an empty error: success must write a
        // null at the start.
        error.fill(u'?');
        const int32_t result = TremoloRegImport(file.data(), file.size(), error.data(), error.size());
        return {result, error.data()};
    }
    static void ExpectImported(const std::vector<uint8_t>& file) {
        const Outcome outcome = Import(file);
        EXPECT_EQ(outcome.result, TREMOLO_REG_SUCCESS);
        EXPECT_EQ(outcome.error, u"");
    }

    static void SetValue(HKEY key, const char16_t* name, uint32_t type, const std::vector<uint8_t>& data) {
        EXPECT_EQ(TremoloRegSetValue(key, name, type, data.data(), data.size()), TREMOLO_REG_SUCCESS);
    }
    static void ExpectValue(HKEY parent, std::u16string_view path, const char16_t* name, uint32_t type,
                            const std::vector<uint8_t>& data) {
        SCOPED_TRACE(Printable(path) + " " + Printable(name != nullptr ? name : u"@"));
        HKEY key = nullptr;
        ASSERT_EQ(TremoloRegOpenKey(parent, std::u16string(path).c_str(), TREMOLO_KEY_READ, &key), TREMOLO_REG_SUCCESS);
        // Room for 16 bytes more than expected, so a value somewhat too long is read in full and
        // shows up in the comparison instead of failing the query.
        std::vector<uint8_t> read(data.size() + 16);
        uint32_t readType = 0, size = read.size();
        EXPECT_EQ(TremoloRegQueryValue(key, name, &readType, read.data(), &size), TREMOLO_REG_SUCCESS);
        read.resize(size);
        EXPECT_EQ(readType, type);
        EXPECT_EQ(read, data);
        TremoloRegCloseKey(key);
    }
};

// A REG_SZ value's bytes: the text and its terminating null.
std::vector<uint8_t> StringData(std::u16string_view text) {
    // No byte-order mark belongs in a value: x becomes 78 00, and with the null 78 00 00 00.
    std::vector<uint8_t> data = Utf16LeBytes(text, false);
    data.insert(data.end(), {0, 0});
    return data;
}

std::vector<uint8_t> Counting(std::size_t count) {
    std::vector<uint8_t> bytes(count);
    // The cast keeps the low byte, so the count starts again at 0 after 255, as it does in the 300
    // bytes of the round trip.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

TEST_F(RegistryFileTest, ExportWritesTheFormOfTheSystemsRegistryEditor) {
    HKEY preset = Create(TREMOLO_HKEY_CURRENT_USER, u"Software\\TremoloTest\\Preset");
    SetValue(preset, u"Volume", TREMOLO_REG_NONE, {0x84, 0x03, 0x00, 0x00});
    SetValue(preset, u"Rate", TREMOLO_REG_DWORD, {0x44, 0xAC, 0x00, 0x00});
    SetValue(preset, u"Name", TREMOLO_REG_SZ, StringData(u"Slow \"wobble\" in C:\\"));
    SetValue(preset, nullptr, TREMOLO_REG_SZ, StringData(u"x"));
    // A type gets its readable form only when the bytes fit it. Two bytes are no dword and become
    // hex(4); the texts below that lack a terminating null or hold a line break become hex(1).
    SetValue(preset, u"Short", TREMOLO_REG_DWORD, {0x01, 0x02});
    SetValue(preset, u"Unterminated", TREMOLO_REG_SZ, {'a', 0});
    SetValue(preset, u"Lines", TREMOLO_REG_SZ, StringData(u"a\nb"));
    SetValue(preset, u"Broken", TREMOLO_REG_SZ, {'a', 0, '\n', 0});
    SetValue(preset, u"Empty", TREMOLO_REG_BINARY, {});
    // The name and hex: take 12 columns, and a byte with its comma 3. After 21 bytes the comma
    // stands at column 75, after 22 at 78, so the line breaks there and the other 8 bytes follow
    // on the next.
    SetValue(preset, u"Curve", TREMOLO_REG_BINARY, Counting(30));
    HKEY left = Create(preset, u"Left");
    SetValue(left, u"q", TREMOLO_REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0});
    // Subkeys are sorted, whereas values keep the order they were set in. The order is that of
    // upper-case letters: right counts as R, which comes before the underscore, so _under is last
    // although it was made before right.
    for (const char16_t* name : {u"_under", u"right"}) TremoloRegCloseKey(Create(preset, name));
    TremoloRegCloseKey(left);

    EXPECT_EQ(TextOf(Export(preset)),
              u"Windows Registry Editor Version 5.00\r\n"
              u"\r\n"
              u"[HKEY_CURRENT_USER\\Software\\TremoloTest\\Preset]\r\n"
              u"\"Volume\"=hex(0):84,03,00,00\r\n"
              u"\"Rate\"=dword:0000ac44\r\n"
              u"\"Name\"=\"Slow \\\"wobble\\\" in C:\\\\\"\r\n"
              u"@=\"x\"\r\n"
              u"\"Short\"=hex(4):01,02\r\n"
              u"\"Unterminated\"=hex(1):61,00\r\n"
              u"\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\r\n"
              u"\"Broken\"=hex(1):61,00,0a,00\r\n"
              u"\"Empty\"=hex:\r\n"
              u"\"Curve\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
              u"  16,17,18,19,1a,1b,1c,1d\r\n"
              u"\r\n"
              u"[HKEY_CURRENT_USER\\Software\\TremoloTest\\Preset\\Left]\r\n"
              u"\"q\"=hex(b):01,00,00,00,00,00,00,00\r\n"
              u"\r\n"
              u"[HKEY_CURRENT_USER\\Software\\TremoloTest\\Preset\\right]\r\n"
              u"\r\n"
              u"[HKEY_CURRENT_USER\\Software\\TremoloTest\\Preset\\_under]\r\n"
              u"\r\n");
    TremoloRegCloseKey(preset);
}

TEST_F(RegistryFileTest, ExportTellsTheSizeItNeedsAndLeavesAShortBufferAlone) {
    uint32_t needed = 0;
    ASSERT_EQ(TremoloRegExport(TREMOLO_HKEY_USERS, nullptr, &needed), TREMOLO_REG_SUCCESS);
    // One byte short. The 0xAA pattern shows that nothing was written, not even the part that
    // would have fitted.
    std::vector<uint8_t> buffer(needed - 1, 0xAA);
    uint32_t size = buffer.size();
    EXPECT_EQ(TremoloRegExport(TREMOLO_HKEY_USERS, buffer.data(), &size), TREMOLO_REG_MORE_DATA);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(buffer, std::vector<uint8_t>(needed - 1, 0xAA));
}

constexpr std::u16string_view kHexDigits = u"0123456789abcdef";

// Broken after the first comma at column 77 or beyond, whatever the length
// of the name before the bytes.
TEST_F(RegistryFileTest, ExportBreaksLongHexLinesWhereTheRegistryEditorDoes) {
    const std::vector<uint8_t> data = Counting(100);
    // A byte and its comma take 3 columns, so names of 1 to 4 letters put the first break at
    // columns 77, 78, 79 and 77 again. With 84 letters the prefix alone is past the limit, and the
    // first line holds a single byte.
    for (const std::u16string& name :
         std::vector<std::u16string>{u"a", u"ab", u"abc", u"abcd", std::u16string(84, u'n')}) {
        SCOPED_TRACE(Printable(name));
        ClearAll();
        SetValue(TREMOLO_HKEY_USERS, name.c_str(), TREMOLO_REG_BINARY, data);
        const std::u16string text = TextOf(Export(TREMOLO_HKEY_USERS));
        const std::vector<std::u16string_view> lines = LinesOf(text);
        ASSERT_GT(lines.size(), 4u);
        std::u16string bytes;
        for (std::size_t i = 3; i + 1 < lines.size(); ++i) {
            std::u16string_view line = lines[i];
            const bool last = i + 2 == lines.size();
            if (i > 3) {
                EXPECT_TRUE(line.starts_with(u"  ")) << i;
                line.remove_prefix(2);
            } else {
                line.remove_prefix(name.size() + std::u16string_view(u"\"\"=hex:").size());
            }
            if (!last) {
                EXPECT_TRUE(line.ends_with(u",\\")) << i;
                // The whole line without its backslash, indent or name included, which is the
                // column of the last comma.
                const std::size_t width = lines[i].size() - 1;
                EXPECT_GE(width, 77u) << i;
                // A line of one byte has no earlier comma to look at. Otherwise the comma before
                // stands 3 columns back and must lie under 77, or the line should have ended
                // there.
                const bool severalBytes = line.size() > std::u16string_view(u"00,\\").size();
                if (severalBytes) {
                    EXPECT_LT(width - 3, 77u) << i;  // the comma before did not reach 77
                }
                // Only the backslash goes; the comma stays to join this line's bytes to the next.
                line.remove_suffix(1);
            }
            bytes += line;
        }
        std::u16string expected;
        for (uint8_t byte : data) expected += {kHexDigits[byte >> 4], kHexDigits[byte & 15], u','};
        expected.pop_back();
        EXPECT_EQ(bytes, expected);
    }
}

TEST_F(RegistryFileTest, ImportOfAnExportGivesBackTheSameKeysAndValues) {
    HKEY preset = Create(TREMOLO_HKEY_CURRENT_USER, u"Software\\Tremolo\\\u00C4rger \"quoted\"");
    SetValue(preset, u"Volume", TREMOLO_REG_NONE, {0x84, 0x03, 0x00, 0x00});
    SetValue(preset, u"q\"u\\o", TREMOLO_REG_SZ, StringData(u"\\\"\u266A\""));
    // The explicit length of 4 keeps the nulls inside, where a plain literal would end at the
    // first one. StringData adds the null that closes the list.
    SetValue(preset, u"", TREMOLO_REG_MULTI_SZ, StringData(std::u16string_view(u"a\0b\0", 4)));
    // Three bytes cannot be whole UTF-16 characters, so this string has to travel as hex.
    SetValue(preset, u"Odd", TREMOLO_REG_SZ, {'a', 0, 'b'});
    SetValue(preset, u"Long", TREMOLO_REG_BINARY, Counting(300));
    SetValue(preset, u"Typed", 0x12345678, {9});
    // The inner key's name ends in a bracket, so its key line closes with two; the reader must
    // take the last as the end.
    TremoloRegCloseKey(Create(preset, u"Empty\\Below]"));
    TremoloRegCloseKey(Create(TREMOLO_HKEY_LOCAL_MACHINE, u"Software\\ lead and trail "));
    TremoloRegCloseKey(preset);

    std::vector<std::vector<uint8_t>> exported;
    // All roots are exported before the registry is emptied; afterwards the keys can only come
    // from the files.
    for (HKEY root : kRoots) exported.push_back(Export(root));
    ClearAll();
    for (const std::vector<uint8_t>& file : exported) ExpectImported(file);

    for (std::size_t i = 0; i < kRoots.size(); ++i) EXPECT_EQ(Export(kRoots[i]), exported[i]) << i;
    // Read directly as well: something that the export itself left out would be missing from both
    // exports and go unnoticed in the comparison above.
    ExpectValue(TREMOLO_HKEY_CURRENT_USER, u"Software\\Tremolo\\\u00C4rger \"quoted\"", u"Odd", TREMOLO_REG_SZ,
                {'a', 0, 'b'});
    ExpectValue(TREMOLO_HKEY_CURRENT_USER, u"Software\\Tremolo\\\u00C4rger \"quoted\"", u"Typed", 0x12345678, {9});
    EXPECT_EQ(OpenResult(TREMOLO_HKEY_LOCAL_MACHINE, u"Software\\ lead and trail "), TREMOLO_REG_SUCCESS);
}

TEST_F(RegistryFileTest, ReadsAFileInTheFormOfTheSystemsRegistryEditor) {
    HKEY preset = Create(TREMOLO_HKEY_CURRENT_USER, u"Software\\TremoloTest\\Preset");
    SetValue(preset, u"Stale", TREMOLO_REG_DWORD, {1, 0, 0, 0});
    TremoloRegCloseKey(preset);
    TremoloRegCloseKey(Create(TREMOLO_HKEY_CURRENT_USER, u"Software\\TremoloTest\\Old\\Sub"));

    ExpectImported(
        Utf16LeBytes(u"Windows Registry Editor Version 5.00\r\n"
                     u"\r\n"
                     u"[HKEY_CURRENT_USER\\Software\\TremoloTest]\r\n"
                     u"\r\n"
                     u"[HKEY_CURRENT_USER\\Software\\TremoloTest\\Preset]\r\n"
                     u"@=\"Slow\"\r\n"
                     u"\"Path\"=\"C:\\\\Presets\\\\\\\"Slow\\\"\"\r\n"
                     u"\"Volume\"=hex(0):84,03,00,00\r\n"
                     u"\"Rate\"=dword:0000ac44\r\n"
                     u"\"Names\"=hex(7):4c,00,65,00,66,00,74,00,00,00,52,00,69,00,67,00,68,00,74,00,00,\\\r\n"
                     u"  00,00,00\r\n"
                     u"\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
                     u"\"Stale\"=-\r\n"
                     u"\r\n"
                     u"[-HKEY_CURRENT_USER\\Software\\TremoloTest\\Old]\r\n"
                     u"\r\n"));

    const std::u16string_view path = u"Software\\TremoloTest\\Preset";
    ExpectValue(TREMOLO_HKEY_CURRENT_USER, path, nullptr, TREMOLO_REG_SZ, StringData(u"Slow"));
    ExpectValue(TREMOLO_HKEY_CURRENT_USER, path, u"Path", TREMOLO_REG_SZ, StringData(u"C:\\Presets\\\"Slow\""));
    ExpectValue(TREMOLO_HKEY_CURRENT_USER, path, u"Volume", TREMOLO_REG_NONE, {0x84, 0x03, 0x00, 0x00});
    ExpectValue(TREMOLO_HKEY_CURRENT_USER, path, u"Rate", TREMOLO_REG_DWORD, {0x44, 0xAC, 0x00, 0x00});
    // The 11 characters are Left, a null, Right and a null. With the closing null from StringData
    // that makes 24 bytes, as many as the continued hex(7) line holds.
    ExpectValue(TREMOLO_HKEY_CURRENT_USER, path, u"Names", TREMOLO_REG_MULTI_SZ,
                StringData(std::u16string_view(u"Left\0Right\0", 11)));
    ExpectValue(TREMOLO_HKEY_CURRENT_USER, path, u"Expand", TREMOLO_REG_EXPAND_SZ, StringData(u"%A%"));
    HKEY read = nullptr;
    // path.data() serves as a C string here only because the view spans a whole literal, which a
    // null follows.
    ASSERT_EQ(TremoloRegOpenKey(TREMOLO_HKEY_CURRENT_USER, path.data(), TREMOLO_KEY_READ, &read), TREMOLO_REG_SUCCESS);
    uint32_t value = 0;
    EXPECT_EQ(QueryDword(read, u"Stale", value), TREMOLO_REG_NOT_FOUND);
    TremoloRegCloseKey(read);
    EXPECT_EQ(OpenResult(TREMOLO_HKEY_CURRENT_USER, u"Software\\TremoloTest\\Old"), TREMOLO_REG_NOT_FOUND);
}

TEST_F(RegistryFileTest, ReadsAHandWrittenAsciiFileWithAnyLineEnds) {
    // The lines stray from what an export writes: a lower-case root, blanks around the equals sign
    // or after the bracket, fewer than 8 dword digits, upper-case DWORD and HEX, an indented
    // continuation that ends in a comma.
    const std::string_view lines[] = {
        "Windows Registry Editor Version 5.00",
        "; written by hand",
        "[hkey_current_user\\Software\\TremoloTest\\Hand]   ",
        "\"Rate\" = DWORD:AC44",
        "\"Short\"=dword:7",
        "  \"Curve\"=hex:01,02,\\",
        "      03,",
        "\"Upper\"=HEX(0):FF,0a",
        "@ = \"hand\"",
    };
    for (const std::string_view lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(lineEnd.size() == 2 ? "CRLF" : lineEnd == "\n" ? "LF" : "CR");
        ClearAll();
        std::string file;
        for (std::string_view line : lines) (file += line) += lineEnd;
        ExpectImported(Bytes(file));

        const std::u16string_view path = u"Software\\TremoloTest\\Hand";
        ExpectValue(TREMOLO_HKEY_CURRENT_USER, path, u"Rate", TREMOLO_REG_DWORD, {0x44, 0xAC, 0x00, 0x00});
        ExpectValue(TREMOLO_HKEY_CURRENT_USER, path, u"Short", TREMOLO_REG_DWORD, {7, 0, 0, 0});
        ExpectValue(TREMOLO_HKEY_CURRENT_USER, path, u"Curve", TREMOLO_REG_BINARY, {1, 2, 3});
        ExpectValue(TREMOLO_HKEY_CURRENT_USER, path, u"Upper", TREMOLO_REG_NONE, {0xFF, 0x0A});
        ExpectValue(TREMOLO_HKEY_CURRENT_USER, path, nullptr, TREMOLO_REG_SZ, StringData(u"hand"));
    }
}

TEST_F(RegistryFileTest, ReadsUtf8WithOrWithoutAByteOrderMark) {
    // Key and name hold two-byte characters, the text a three-byte and a four-byte one; the last,
    // U+1D11E, becomes a surrogate pair in the value. A hex escape runs on while hex digits
    // follow, so a letter from a to f right after one would change the byte.
    const std::string text =
        "Windows Registry Editor Version 5.00\n"
        "[HKEY_CURRENT_USER\\Pr\xC3\xA9r\xC3\xA9glage]\n"
        "\"Lautst\xC3\xA4rke\"=\"\xE2\x99\xAA \xF0\x9D\x84\x9E\"\n";
    // The mark must be skipped, or the first line would not match the header.
    for (const std::string& file : {text, "\xEF\xBB\xBF" + text}) {
        SCOPED_TRACE(file.size());
        ClearAll();
        ExpectImported(Bytes(file));
        ExpectValue(TREMOLO_HKEY_CURRENT_USER, u"Pr\u00E9r\u00E9glage", u"Lautst\u00E4rke", TREMOLO_REG_SZ,
                    StringData(u"\u266A \U0001D11E"));
    }
}

// Every file starts with lines that would change the registry, so that a
// partial import would show.
constexpr std::string_view kGoodStart =
    "Windows Registry Editor Version 5.00\n"
    "[-HKEY_CURRENT_USER\\Software\\TremoloTest\\Existing]\n"
    "[HKEY_CURRENT_USER\\Software\\TremoloTest\\Applied]\n"
    "\"v\"=dword:1\n";

std::vector<uint8_t> AfterGoodStart(std::string_view lines) { return Bytes(std::string(kGoodStart).append(lines)); }

TEST_F(RegistryFileTest, AFaultyFileIsRefusedWholeWithItsLineAndFault) {
    struct Case {
        std::vector<uint8_t> file;
        std::u16string error;
    };
    // Widening char to char16_t is enough here because the good start is plain ASCII. The one byte
    // added is half a character after the fourth line end.
    std::vector<uint8_t> oddUtf16 = Utf16LeBytes(std::u16string(kGoodStart.begin(), kGoodStart.end()));
    oddUtf16.push_back('x');
    // An array, not a pointer, so that sizeof gives the length past the inner null; the 1 taken
    // off below is the literal's own terminator.
    constexpr char withNull[] = "\"v\"=\"a\0b\"";
    std::string tooDeep = "[HKEY_CURRENT_USER";
    // 513 names below the root, one more than a key may lie deep.
    for (int i = 0; i < 513; ++i) tooDeep += "\\k";
    const Case cases[] = {
        {Bytes(""), u"line 1: the first line must be \"Windows Registry Editor Version 5.00\""},
        {Bytes("Windows Registry Editor Version 4.00\n"),
         u"line 1: the first line must be \"Windows Registry Editor Version 5.00\""},
        {Bytes("REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n"),
         u"line 1: REGEDIT4 files are not read, their text being in an unknown ANSI code page: "
         u"export the keys as \"Windows Registry Editor Version 5.00\""},
        {Bytes("Windows Registry Editor Version 5.00\n\"v\"=dword:1\n"),
         u"line 2: a value line must follow a [key] line"},
        {AfterGoodStart("[HKEY_CURRENT_CONFIG\\Software]"), u"line 5: unknown root key 'HKEY_CURRENT_CONFIG'"},
        {AfterGoodStart("[HKCU\\Software]"), u"line 5: unknown root key 'HKCU'"},
        {AfterGoodStart("[HKEY_CURRENT_USER\\Software"), u"line 5: a key line must end with ']'"},
        {AfterGoodStart("[-HKEY_CURRENT_USER]"), u"line 5: a root key cannot be deleted"},
        {AfterGoodStart(tooDeep + "]"), u"line 5: the key path is more than 512 keys deep"},
        {AfterGoodStart("[-HKEY_CURRENT_USER\\Gone]\n\"v\"=dword:1"),
         u"line 6: a value line cannot follow a [-key] line"},
        {AfterGoodStart("junk"), u"line 5: expected a [key] line, a \"name\"= or @= value line, or a ';' comment"},
        {AfterGoodStart("\"v\" dword:1"), u"line 5: expected '=' after the value name"},
        {AfterGoodStart("\"v=dword:1"), u"line 5: a quoted text lacks its closing '\"'"},
        {AfterGoodStart("\"v\"=\"text"), u"line 5: a quoted text lacks its closing '\"'"},
        {AfterGoodStart("\"v\"=\"a\\nb\""), u"line 5: unknown escape '\\n': only \\\\ and \\\" are escapes"},
        {AfterGoodStart("\"v\"=\"text\" more"), u"line 5: unexpected text after the value"},
        {AfterGoodStart("\"v\"=- now"), u"line 5: unexpected text after the value"},
        {AfterGoodStart("\"v\"=dword:123456789"), u"line 5: a dword value needs 1 to 8 hex digits"},
        {AfterGoodStart("\"v\"=dword:"), u"line 5: a dword value needs 1 to 8 hex digits"},
        {AfterGoodStart("\"v\"=dword:12 34"), u"line 5: unexpected text after the value"},
        {AfterGoodStart("\"v\"=qword:1"), u"line 5: unknown value: expected \"text\", dword:, hex:, hex(type): or -"},
        {AfterGoodStart("\"v\"=hex:123"), u"line 5: expected a hex byte of one or two digits"},
        {AfterGoodStart("\"v\"=hex:01,,02"), u"line 5: expected a hex byte of one or two digits"},
        {AfterGoodStart("\"v\"=hex:0g"), u"line 5: expected ',' after a hex byte"},
        {AfterGoodStart("\"v\"=hex(q):00"), u"line 5: hex(type) needs a type of 1 to 8 hex digits"},
        {AfterGoodStart("\"v\"=hex(2)00"), u"line 5: expected \"):\" after the type of hex(type)"},
        {AfterGoodStart("\"v\"=hex:00,\\"), u"line 5: the file ends after a line-continuing '\\'"},
        {AfterGoodStart("\"v\"=hex:00,\\ x"), u"line 5: unexpected text after the line-continuing '\\'"},
        {AfterGoodStart("\"v\"=hex:00,\\\n  01,\\\n  zz"), u"line 7: expected a hex byte of one or two digits"},
        {AfterGoodStart("\"v\"=\"\xC3\x28\""), u"line 5: the text is not valid UTF-8"},
        {AfterGoodStart("\"v\"=\"\xC0\xAF\""), u"line 5: the text is not valid UTF-8"},      // overlong
        {AfterGoodStart("\"v\"=\"\xED\xA0\x80\""), u"line 5: the text is not valid UTF-8"},  // surrogate
        {AfterGoodStart(std::string_view(withNull, sizeof withNull - 1)), u"line 5: the text holds a null character"},
        {oddUtf16, u"line 5: the UTF-16 text ends in half a character"},
        {{0xFE, 0xFF, 0, 'W'}, u"line 1: big-endian UTF-16 is not read: save the file as UTF-16LE or UTF-8"},
    };
    // The good start deletes this key and adds Applied, so a file applied only in part would
    // differ from the state saved here either way.
    HKEY existing = Create(TREMOLO_HKEY_CURRENT_USER, u"Software\\TremoloTest\\Existing");
    SetValue(existing, u"Kept", TREMOLO_REG_DWORD, {1, 0, 0, 0});
    TremoloRegCloseKey(existing);
    const std::vector<uint8_t> before = ExportEverything();

    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.error));
        const Outcome outcome = Import(c.file);
        EXPECT_EQ(outcome.result, TREMOLO_REG_INVALID_DATA);
        EXPECT_EQ(outcome.error, c.error);
        // Also the starting state of the next case, as nothing is restored between them.
        EXPECT_EQ(ExportEverything(), before);
    }
}

TEST_F(RegistryFileTest, TheFaultIsCutToTheErrorBuffer) {
    const std::vector<uint8_t> file = Bytes("REGEDIT4\n");
    std::array<TremoloChar, 8> error;
    error.fill(u'?');
    EXPECT_EQ(TremoloRegImport(file.data(), file.size(), error.data(), error.size()), TREMOLO_REG_INVALID_DATA);
    EXPECT_EQ(std::u16string(error.data()), u"line 1:");
    // The error buffer may be left out, and the result stays the same. A null file with a size of
    // 1 is a wrong argument, not wrong data.
    EXPECT_EQ(TremoloRegImport(file.data(), file.size(), nullptr, 0), TREMOLO_REG_INVALID_DATA);
    EXPECT_EQ(TremoloRegImport(nullptr, 1, nullptr, 0), TREMOLO_REG_INVALID_PARAMETER);
}

// The processor time of this thread alone: other programs on a loaded
// machine take none of it, so a ratio of two such times holds there too.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds plus nanoseconds: 2 s and 500000000 ns give 2.5. Callers use only the difference of
    // two readings.
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// `count` values in one key, or `count` subkeys of one key.
std::vector<uint8_t> ManyEntries(std::size_t count, bool subkeys) {
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Many]\r\n";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "Entry" + std::to_string(i);
        text += subkeys ? "[HKEY_CURRENT_USER\\Software\\Many\\" + name + "]\r\n" : "\"" + name + "\"=dword:00000001\r\n";
    }
    return Bytes(text);
}

// Ten times the entries must cost about ten times the time; a walk of the
// key's entries for each one would make it a hundred. The bound lies far
// from both, and each size takes the best of several interleaved runs.
TEST_F(RegistryFileTest, ImportTimeGrowsInProportionToTheEntries) {
    constexpr std::size_t kFew = 1000, kMany = 10 * kFew;
    constexpr int kRuns = 5;
    constexpr double kMostRatio = 40;
    for (const bool subkeys : {false, true}) {
        SCOPED_TRACE(subkeys ? "subkeys" : "values");
        const std::vector<uint8_t> few = ManyEntries(kFew, subkeys), many = ManyEntries(kMany, subkeys);
        double bestFew = 1e9, bestMany = 1e9;
        // Building the files and clearing the registry stay outside the measured span. The
        // clearing is needed, as an import over existing entries would replace them and measure
        // other work.
        auto timedImport = [](const std::vector<uint8_t>& file) {
            const double start = ThreadSeconds();
            ExpectImported(file);
            const double seconds = ThreadSeconds() - start;
            ClearAll();
            return seconds;
        };
        for (int run = 0; run < kRuns; ++run) {
            // The shortest run is the one least disturbed, so the minimum is kept rather than the
            // mean.
            bestFew = std::min(bestFew, timedImport(few));
            bestMany = std::min(bestMany, timedImport(many));
        }
        EXPECT_LT(bestMany / bestFew, kMostRatio) << bestFew << " s for " << kFew << ", " << bestMany << " s for "
                                                  << kMany;
    }
}

}  // namespace
