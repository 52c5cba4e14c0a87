/*
 * Runs the plug-in's preset entry points against real stores: INI files in a scratch folder and
 * values under a scratch registry key. Initialize builds a new record from a store, LoadPreset
 * refreshes an existing one and SavePreset writes one out; the tests then look at the record, the
 * file's bytes or the registry values. The three text and key arguments choose the store: a root
 * key selects the registry, a file name without one selects an INI file, and all null means no
 * store. Loading falls back to the default for a value it does not find, whereas a save that
 * cannot be done returns 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_registry_key.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_host.h"

namespace {

// The lines of an 8-bit or UTF-16 INI file, without line ends or blank lines.
std::vector<std::string> IniLines(const std::string& bytes) {
    std::string text;
    // The bytes FF FE mark little-endian UTF-16. Only the low byte of each unit is kept, which is
    // right for the ASCII text these tests compare.
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) text.push_back(bytes[i]);
    } else {
        text = bytes;
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline stops at the line feed and leaves the carriage return of a CR LF pair.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// A preset file that does not exist until a test writes or saves it. The members are initialised
// in order and build on each other: folder, then file, then fileName. The pointers from name() and
// sectionName() refer to the strings held here, so they are good only while this object lives and
// those strings are unchanged.
struct IniPreset {
    ScratchFolder folder;
    std::filesystem::path file = folder.path("presets.ini");
    std::u16string fileName = PluginPath(file);
    std::u16string section = u"Preset 1";

    const TremoloChar* name() const { return AsPluginText(fileName); }
    const TremoloChar* sectionName() const { return AsPluginText(section); }

    Record Initialize() const {
        EffectSettings* record = nullptr;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(Plugin().Initialize(name(), sectionName(), nullptr, &record), 1);
        return Record(record);
    }
};

// The cases show that section and key names match without regard to case, that a stored 0 counts
// as a value and is not replaced by the default, and that nothing is clamped: LFREC=1 loads as
// 0.01, below the table's minimum of 0.1. For DryOut=-50 the bits are those of 4294967246, which
// divided by 100 gives 42949672.46.
TEST(IniPresets, InitializeTakesWhatTheSectionHoldsAndDefaultsTheRest) {
    const struct {
        const char* file;
        double dryOut, volL, lFrec;
        int32_t invertR;
    } cases[] = {
        {"[Preset 1]\r\nDryOut=25\r\n", 0.25, 0.8, 9.0, 0},
        {"[preset 1]\r\ndryout=25\r\nLFREC=1\r\n", 0.25, 0.8, 0.01, 0},
        {"[Other]\r\nDryOut=25\r\n", 0.5, 0.8, 9.0, 0},
        {"[Preset 1]\r\nInvertR=7\r\nVolL=0\r\nLFrec=0\r\n", 0.5, 0.0, 0.0, 7},
        {"[Preset 1]\r\nDryOut=-50\r\n", 42949672.46, 0.8, 9.0, 0},  // the stored bits are unsigned
        {"", 0.5, 0.8, 9.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        IniPreset preset;
        WriteFileBytes(preset.file, c.file);
        Record record = preset.Initialize();
        EXPECT_EQ(record->DryOut, c.dryOut);
        EXPECT_EQ(record->VolL, c.volL);
        // No case sets VolR, so it has to come out as the default each time.
        EXPECT_EQ(record->VolR, 0.8);
        EXPECT_EQ(record->LFrec, c.lFrec);
        EXPECT_EQ(record->InvertR, c.invertR);
        EXPECT_EQ(record->BlockIndex, 0u);
        EXPECT_EQ(record->Stream, nullptr);
    }
}

TEST(IniPresets, InitializeFromAMissingFileGivesDefaults) {
    IniPreset preset;
    Record record = preset.Initialize();
    EXPECT_TRUE(SameParameters(*record, *NewDefaultRecord()));
    // Reading must not create the file.
    EXPECT_FALSE(std::filesystem::exists(preset.file));
}

TEST(IniPresets, SaveWritesTheNineValuesInTableOrder) {
    IniPreset preset;
    Record record = NewDefaultRecord();
    ASSERT_EQ(Plugin().SavePreset(preset.name(), preset.sectionName(), nullptr, record.get()), 1);
    const std::vector<std::string> expected = {"[Preset 1]", "DryOut=50", "VolL=80",  "VolR=80",  "LFrec=900",
                                               "RFrec=900",  "InvertL=0", "InvertR=0", "DisMain=0", "LockCh=0"};
    EXPECT_EQ(IniLines(ReadFileBytes(preset.file)), expected);
}

// 0.29 is cut to 28 and loads as 0.28. Negative numbers are written with their sign, yet a
// hundredths value is read back unsigned, so -0.5 is saved as -50 and returns as 42949672.46. A
// flag is signed in the record, so -1 survives the trip.
TEST(IniPresets, SaveTruncatesHundredthsAndRoundTrips) {
    IniPreset preset;
    Record record = NewDefaultRecord();
    record->DryOut = 0.29;
    record->VolL = -0.5;
    record->LockCh = -1;
    ASSERT_EQ(Plugin().SavePreset(preset.name(), preset.sectionName(), nullptr, record.get()), 1);
    const std::vector<std::string> lines = IniLines(ReadFileBytes(preset.file));
    EXPECT_EQ(lines[1], "DryOut=28");
    EXPECT_EQ(lines[2], "VolL=-50");
    EXPECT_EQ(lines[9], "LockCh=-1");
    Record loaded = preset.Initialize();
    EXPECT_EQ(loaded->DryOut, 0.28);
    EXPECT_EQ(loaded->VolL, 42949672.46);
    EXPECT_EQ(loaded->LockCh, -1);
}

// VolL is rewritten where it stands, ahead of the foreign key Name, which is kept. The DryOut of
// [Other] stays 1 although the saved section has a key of the same name.
TEST(IniPresets, SaveOverAnExistingPresetKeepsTheRestOfTheFile) {
    IniPreset preset;
    WriteFileBytes(preset.file, "[Other]\r\nDryOut=1\r\n[Preset 1]\r\nVolL=3\r\nName=keep\r\n");
    Record record = NewDefaultRecord();
    ASSERT_EQ(Plugin().SavePreset(preset.name(), preset.sectionName(), nullptr, record.get()), 1);
    const std::vector<std::string> lines = IniLines(ReadFileBytes(preset.file));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[Other]");
    EXPECT_EQ(lines[1], "DryOut=1");
    EXPECT_EQ(lines[2], "[Preset 1]");
    EXPECT_EQ(lines[3], "VolL=80");
    EXPECT_EQ(lines[4], "Name=keep");
}

TEST(IniPresets, LoadPresetResetsMissingValuesAndTheOscillatorOnly) {
    IniPreset preset;
    WriteFileBytes(preset.file, "[Preset 1]\r\nDryOut=10\r\n");
    Record record = NewDefaultRecord();
    ScriptedSource source;
    source.AttachTo(record.get());
    ASSERT_EQ(Plugin().OpenStream(record.get(), WaveFormat(2, 32000).data()), 0);
    HostBuffer block(2, 100);
    // Processing a block first moves BlockIndex off zero, so the reset checked below is a real
    // change.
    Plugin().ProcessStream(&block.get(), record.get());
    StreamBuffer* const stream = record->Stream;
    // Neither the default 0.8 nor a value in the file, so a load that skipped missing keys would
    // leave 0.3 behind.
    record->VolL = 0.3;
    ASSERT_EQ(Plugin().LoadPreset(preset.name(), preset.sectionName(), nullptr, record.get()), 1);
    EXPECT_EQ(record->DryOut, 0.1);
    EXPECT_EQ(record->VolL, 0.8);  // the default, not the value it had
    EXPECT_EQ(record->BlockIndex, 0u);
    EXPECT_EQ(record->Stream, stream);
    EXPECT_EQ(record->SampleRate, 32000u);
    EXPECT_EQ(record->CallBackContext, &source);
    // The stream is still usable after the load, without opening it again.
    EXPECT_EQ(Plugin().ProcessStream(&block.get(), record.get()), 100u);
}

TEST(IniPresets, SaveReportsAFileThatCannotBeWritten) {
    IniPreset preset;
    // The folder does not exist and saving does not create it, so the file cannot be opened for
    // writing.
    const std::u16string missingFolder = PluginPath(preset.folder.path("no such folder") / "p.ini");
    Record record = NewDefaultRecord();
    EXPECT_EQ(Plugin().SavePreset(AsPluginText(missingFolder), preset.sectionName(), nullptr, record.get()), 0);
}

// A line break would end the section's header line: the section could not
// be read back, so nothing is written and the save reports it.
TEST(IniPresets, SaveOfASectionNameTheFileCannotHoldReportsFailure) {
    constexpr const char* kOld = "[Other]\r\nDryOut=10\r\n";
    // The last name would also add a second [Other] header to the file.
    for (const std::u16string section : {u"A\nB", u"A\r\nB", u"A\rB", u"A\n[Other]"}) {
        for (const bool fileExists : {false, true}) {
            SCOPED_TRACE(std::string(section.begin(), section.end()) + (fileExists ? ", existing file" : ", new file"));
            IniPreset preset;
            preset.section = section;
            if (fileExists) WriteFileBytes(preset.file, kOld);
            Record record = NewDefaultRecord();
            EXPECT_EQ(Plugin().SavePreset(preset.name(), preset.sectionName(), nullptr, record.get()), 0);
            // A refused save must not leave a new, empty file behind.
            EXPECT_EQ(std::filesystem::exists(preset.file), fileExists);
            if (fileExists) {
                EXPECT_EQ(ReadFileBytes(preset.file), kOld);
            }
        }
    }
}

// A name that an existing 8-bit file's code page lacks would be written as
// '?', a section no load finds (and a second such name another '?'): the
// save is refused, the file kept; a new or empty file holds the name.
TEST(IniPresets, SaveOfANameBeyondAnEightBitFilesCodePageIsRefused) {
    constexpr const char* kOld = "[Other]\r\nDryOut=10\r\n";
    for (const std::u16string section : {u"\u03A9", u"\u041C\u044F\u0433\u043A\u0438\u0439"}) {
        // The names are outside ASCII, so the trace shows just their length, one question mark per
        // UTF-16 unit.
        SCOPED_TRACE(std::string(section.size(), '?'));
        IniPreset preset;
        preset.section = section;
        WriteFileBytes(preset.file, kOld);
        Record record = NewDefaultRecord();
        record->DryOut = 0.25f;
        EXPECT_EQ(Plugin().SavePreset(preset.name(), preset.sectionName(), nullptr, record.get()), 0);
        EXPECT_EQ(ReadFileBytes(preset.file), kOld);
        // An empty file first, then none at all. The casts give both list entries one type, which
        // the loop needs to deduce its list.
        for (const char* before : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
            // Removes what the previous step left, since an existing 8-bit file would have the
            // name refused again.
            std::filesystem::remove(preset.file);
            if (before) WriteFileBytes(preset.file, before);
            EXPECT_EQ(Plugin().SavePreset(preset.name(), preset.sectionName(), nullptr, record.get()), 1);
            // Loading by the same name proves that the section was written under it and not under
            // a replacement; 0.25 differs from the default 0.5.
            EXPECT_FLOAT_EQ(preset.Initialize()->DryOut, 0.25f);
        }
    }
}

// SavePreset may be called from any thread: saves of one file from two at

// once each keep the other's sections.
TEST(IniPresets, SavesFromTwoThreadsIntoOneFileKeepEverySection) {
    constexpr int kSavesPerThread = 100;
    IniPreset preset;
    // Each thread saves its own record under names of its own, A0 to A99 and B0 to B99. The file
    // is the one thing both write to, so a lost section can only come from saves that overlap
    // there.
    const auto saveSections = [&](char thread) {
        Record record = NewDefaultRecord();
        for (int i = 0; i < kSavesPerThread; ++i) {
            const std::string name = std::string(1, thread) + std::to_string(i);
            const std::u16string section(name.begin(), name.end());
            EXPECT_EQ(Plugin().SavePreset(preset.name(), AsPluginText(section), nullptr, record.get()), 1);
        }
    };
    std::thread first(saveSections, 'A'), second(saveSections, 'B');
    // Both threads have to finish before the file is read and counted.
    first.join();
    second.join();
    const std::vector<std::string> lines = IniLines(ReadFileBytes(preset.file));
    // Counts section headers: 200 distinct names must give 200. If one save wrote back contents it
    // had read before the other thread's save, that section would be gone and the count lower.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with('['); }),
              2 * kSavesPerThread);
}

// With no store named, saving succeeds without doing anything and loading resets the record to
// defaults. A null record is refused by both.
TEST(Presets, WithoutAStoreNothingIsReadOrWritten) {
    Record record = NewDefaultRecord();
    record->DryOut = 0.1;
    EXPECT_EQ(Plugin().SavePreset(nullptr, nullptr, nullptr, record.get()), 1);
    EXPECT_EQ(Plugin().LoadPreset(nullptr, nullptr, nullptr, record.get()), 1);
    EXPECT_EQ(record->DryOut, 0.5);  // loaded as the defaults
    EXPECT_EQ(Plugin().LoadPreset(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Plugin().SavePreset(nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace

namespace {

// Builds the expected or preset registry value: the four bytes of the number under the given type,
// which is passed on unchecked so that tests can use types other than REG_DWORD.
RegistryValue Dword(uint32_t value, uint32_t type) {
    RegistryValue v{type, std::vector<uint8_t>(4)};
    std::memcpy(v.data.data(), &value, 4);
    return v;
}

// The root key is passed every time, so the registry is read even if a file name is given as well.
Record InitializeFrom(const ScratchRegistryKey& key, const TremoloChar* fileName = nullptr) {
    EffectSettings* record = nullptr;
    EXPECT_EQ(Plugin().Initialize(fileName, key.path(), ScratchRegistryKey::CurrentUser(), &record), 1);
    return Record(record);
}

TEST(RegistryPresets, SaveWritesNineFourByteValuesWithoutAType) {
    ScratchRegistryKey key;
    Record record = NewDefaultRecord();
    record->LFrec = 4.5;
    record->InvertR = 1;
    ASSERT_EQ(Plugin().SavePreset(nullptr, key.path(), ScratchRegistryKey::CurrentUser(), record.get()), 1);
    const struct {
        const char16_t* name;
        uint32_t stored;
    } expected[] = {{u"DryOut", 50}, {u"VolL", 80},    {u"VolR", 80},    {u"LFrec", 450},  {u"RFrec", 900},
                    {u"InvertL", 0}, {u"InvertR", 1},  {u"DisMain", 0},  {u"LockCh", 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(e.name, e.name + std::char_traits<char16_t>::length(e.name)));
        // Compares type and data together, so the right number under another type fails too.
        EXPECT_EQ(key.Get(e.name), Dword(e.stored, 0));  // REG_NONE, 4 bytes, least significant first
    }
    Record loaded = InitializeFrom(key);
    EXPECT_TRUE(SameParameters(*loaded, *record));
}

// The type is not looked at: VolL is stored as type 4 and dryout as type 0, and both are taken.
// The six-byte LFrec is not cut to its first four bytes; it counts as absent and gives 9.0.
TEST(RegistryPresets, LoadTakesFourByteValuesOfAnyTypeAndDefaultsTheRest) {
    ScratchRegistryKey key;
    key.Set(u"VolL", Dword(30, 4));                           // REG_DWORD set by other means
    key.Set(u"dryout", Dword(25, 0));                         // names match without regard to case
    key.Set(u"LFrec", RegistryValue{3, {1, 2, 3, 4, 5, 6}});  // longer than 4 bytes: left alone
    Record record = InitializeFrom(key);
    EXPECT_EQ(record->VolL, 0.3);
    EXPECT_EQ(record->DryOut, 0.25);
    EXPECT_EQ(record->LFrec, 9.0);
    EXPECT_EQ(record->VolR, 0.8);
}

TEST(RegistryPresets, AMissingKeyGivesDefaultsAndIsNotCreated) {
    ScratchRegistryKey key;
    Record record = InitializeFrom(key);
    EXPECT_TRUE(SameParameters(*record, *NewDefaultRecord()));
    // Loading opens the key for what it holds and must not leave an empty one behind.
    EXPECT_FALSE(key.Exists());
}

// The file says 10 and the registry 70, so a DryOut of 0.7 shows which store was read. The save
// names both stores again, and the unchanged file shows that it went to the registry alone.
TEST(RegistryPresets, TheRootKeyWinsOverAFileName) {
    ScratchRegistryKey key;
    IniPreset ini;
    WriteFileBytes(ini.file, "[Preset 1]\r\nDryOut=10\r\n");
    key.Set(u"DryOut", Dword(70, 0));
    Record record = InitializeFrom(key, ini.name());
    EXPECT_EQ(record->DryOut, 0.7);
    ASSERT_EQ(Plugin().SavePreset(ini.name(), key.path(), ScratchRegistryKey::CurrentUser(), record.get()), 1);
    EXPECT_EQ(ReadFileBytes(ini.file), "[Preset 1]\r\nDryOut=10\r\n");
}

// The root key alone makes the difference here: with all three arguments null the save succeeds as
// having no store, but a root key asks for the registry, and without a path there is no key to
// write to.
TEST(RegistryPresets, SaveWithoutAPathIsRefused) {
    Record record = NewDefaultRecord();
    EXPECT_EQ(Plugin().SavePreset(nullptr, nullptr, ScratchRegistryKey::CurrentUser(), record.get()), 0);
}

}  // namespace
