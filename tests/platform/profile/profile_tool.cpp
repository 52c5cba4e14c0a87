// Writes a fixed set of values with this target's profile store, or reads
// them back and checks them. Run on both targets, each reads the files the
// other wrote.
//   profile_tool write FOLDER    writes FOLDER/fresh.ini, unicode.ini and ascii.ini
//   profile_tool read FOLDER     exits 1 when a value reads back differently
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/profile_store.h"
#include "tests/platform/profile/scratch_files.h"

using tremolo::platform::ProfileReader;
using tremolo::platform::ProfileWriter;

namespace {

namespace fs = std::filesystem;

struct Text {
    std::u16string written;
    std::u16string read;
};

struct Number {
    std::u16string written;
    uint32_t read;
};

struct Block {
    std::string bytes;
};

struct Entry {
    const char* file;
    const char16_t* section;
    const char16_t* key;
    std::variant<Text, Number, Block> value;
};

// fresh.ini is made by the writer, so the Win32 side writes it as 8-bit
// text: its characters are all in code page 1252. unicode.ini exists as
// UTF-16 before the writes, and both sides keep it so. ascii.ini is made by
// the writer too, of ASCII only: both sides write the same bytes.
constexpr const char* kFresh = "fresh.ini";
constexpr const char* kUnicode = "unicode.ini";
constexpr const char* kAscii = "ascii.ini";
constexpr const char* kFiles[] = {kFresh, kUnicode, kAscii};

std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += char(b);
    return bytes;
}

const Entry kEntries[] = {
    {kFresh, u"Preset", u"Name",
     Text{u"Slow Caf\u00E9 \u2013 Gr\u00FC\u00DFe \u20AC", u"Slow Caf\u00E9 \u2013 Gr\u00FC\u00DFe \u20AC"}},
    {kFresh, u"Preset", u"Rate", Number{u"-42", uint32_t(-42)}},
    {kFresh, u"Preset", u"Depth", Number{u"0x10", 16}},
    {kFresh, u"Preset", u"Shape", Block{std::string("\x01\xAB\xFF\x00\x7F", 5)}},
    {kFresh, u"Preset", u"Empty", Block{""}},
    {kFresh, u"Other Section", u"Quoted", Text{u"\"  padded  \"", u"  padded  "}},
    {kFresh, u"Other Section", u"Long", Text{std::u16string(1000, u'w'), std::u16string(1000, u'w')}},
    {kUnicode, u"Preset", u"Name",
     Text{u"\u65E5\u672C\u8A9E \U0001F600 \u03A9\u03BC\u03AD\u03B3\u03B1",
          u"\u65E5\u672C\u8A9E \U0001F600 \u03A9\u03BC\u03AD\u03B3\u03B1"}},
    {kUnicode, u"Preset", u"Pattern", Block{AllBytes()}},
    {kUnicode, u"\u03A4\u03B1\u03BE\u03AF\u03B4\u03B9", u"Key", Text{u"value", u"value"}},
    {kAscii, u"Preset", u"LFrec", Number{u"900", 900}},
    {kAscii, u"Preset", u"Shape", Block{std::string("\x01\xAB\xFF\x00\x7F", 5)}},
    {kAscii, u"Other", u" Padded ", Text{u"  value  ", u"value"}},
    {kAscii, u"Preset", u"LockCh", Number{u"1", 1}},
};

struct Writer {
    ProfileWriter& writer;
    const Entry& entry;
    void operator()(const Text& text) const { writer.WriteString(entry.section, entry.key, text.written.c_str()); }
    void operator()(const Number& number) const {
        writer.WriteString(entry.section, entry.key, number.written.c_str());
    }
    void operator()(const Block& block) const {
        writer.WriteStruct(entry.section, entry.key, block.bytes.data(), uint32_t(block.bytes.size()));
    }
};

// Each returns what was read when it differs from the expected value.
struct Checker {
    const ProfileReader& reader;
    const Entry& entry;
    std::optional<std::string> operator()(const Text& text) const {
        const std::u16string read = reader.GetString(entry.section, entry.key, u"(missing)", 1024);
        if (read == text.read) return std::nullopt;
        return Printable(read) + ", not " + Printable(text.read);
    }
    std::optional<std::string> operator()(const Number& number) const {
        const uint32_t read = reader.GetInt(entry.section, entry.key, 0);
        if (read == number.read) return std::nullopt;
        return std::to_string(read) + ", not " + std::to_string(number.read);
    }
    std::optional<std::string> operator()(const Block& block) const {
        std::string read(block.bytes.size(), '\0');
        if (!reader.GetStruct(entry.section, entry.key, read.data(), uint32_t(read.size()))) return "a refused block";
        if (read == block.bytes) return std::nullopt;
        return "other bytes";
    }
};

bool WriteAll(const fs::path& folder) {
    WriteFileBytes(folder / kUnicode, Utf16LeFile(u"[Preset]\r\n"));
    bool committed = true;
    for (const char* file : kFiles) {
        ProfileWriter writer((folder / file).u16string().c_str());
        for (const Entry& entry : kEntries)
            if (std::strcmp(entry.file, file) == 0) std::visit(Writer{writer, entry}, entry.value);
        if (!writer.Commit()) {
            std::printf("%s: commit failed\n", file);
            committed = false;
        }
    }
    return committed;
}

bool CheckAll(const fs::path& folder) {
    int wrong = 0;
    for (const Entry& entry : kEntries) {
        const ProfileReader reader((folder / entry.file).u16string().c_str());
        if (const auto difference = std::visit(Checker{reader, entry}, entry.value)) {
            std::printf("%s [%s] %s: read %s\n", entry.file, Printable(entry.section).c_str(),
                        Printable(entry.key).c_str(), difference->c_str());
            ++wrong;
        }
    }
    std::printf("%d of %zu values read back differently\n", wrong, std::size(kEntries));
    return wrong == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "read") != 0)) {
        std::fprintf(stderr, "usage: profile_tool write|read FOLDER\n");
        return 2;
    }
    const fs::path folder(argv[2]);
    const bool ok = std::strcmp(argv[1], "write") == 0 ? WriteAll(folder) : CheckAll(folder);
    return ok ? 0 : 1;
}
