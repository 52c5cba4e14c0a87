// Presets read from each of the three stores: the processed output and the
// values preset show reports, for the bundled example presets, for places a
// store lacks, for the ways of naming a key or an element, and with --set.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/host/expected_output.h"
#include "tests/host/host_runner.h"
#include "tests/host/preset_fixtures.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

// Two full blocks of the default size and a short one.
constexpr sf_count_t kFrames = 10000;

class HostExamplePreset : public testing::TestWithParam<ExamplePreset> {};

// Stereo, so that each channel's own frequency, gain and sign show.
TEST_P(HostExamplePreset, GivesTheSameOutputFromEveryStore) {
    const ExamplePreset& preset = GetParam();
    const ScratchFolder folder;
    const Sound input = Noise(2, 44100, kFrames, 0.7f);
    WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::vector<float> expected = ExpectedTremolo(input, kDefaultBlock, preset.stored);
    for (Store store : kStores) {
        SCOPED_TRACE(StoreName(store));
        const HostRun run =
            RunHost(Joined({"process", folder / "in.wav", folder / "out.wav"}, ExampleStoreOptions(store, preset)));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(SameSamples(ReadSound(folder / "out.wav").sound.samples, expected));
    }
}

TEST_P(HostExamplePreset, ShowsTheSameValuesFromEveryStore) {
    for (Store store : kStores) {
        SCOPED_TRACE(StoreName(store));
        EXPECT_TRUE(Shows(ExampleStoreOptions(store, GetParam()), GetParam().stored));
    }
}

// --set changes the values of the preset it is given with, and the output.
TEST_P(HostExamplePreset, SetOverridesThePresetsValuesForOneRun) {
    const ScratchFolder folder;
    const Sound input = Noise(2, 48000, kFrames, 0.7f);
    WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    StoredPreset expected = GetParam().stored;
    expected.rFrec = 725;
    expected.invertL = 1;
    for (Store store : kStores) {
        SCOPED_TRACE(StoreName(store));
        const std::vector<std::string> options =
            Joined(ExampleStoreOptions(store, GetParam()), {"--set", "RFrec=7.25", "--set", "InvertL=1"});
        const HostRun run = RunHost(Joined({"process", folder / "in.wav", folder / "out.wav"}, options));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(
            SameSamples(ReadSound(folder / "out.wav").sound.samples, ExpectedTremolo(input, kDefaultBlock, expected)));
        EXPECT_TRUE(Shows(options, expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, HostExamplePreset, testing::ValuesIn(ExamplePresets()), CaseName());

const StoredPreset& Example(const char* section) {
    for (const ExamplePreset& preset : ExamplePresets())
        if (std::string(preset.section) == section) return preset.stored;
    throw std::invalid_argument(section);
}

struct AddressCase : NamedCase {
    std::vector<std::string> options;
    StoredPreset expected;
};

class HostPresetAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(HostPresetAddress, FindsThePresetItNames) { EXPECT_TRUE(Shows(GetParam().options, GetParam().expected)); }

const std::string kIni = ExampleFile("presets.ini");
const std::string kReg = ExampleFile("presets.reg");
const std::string kXml = ExampleFile("presets.xml");

INSTANTIATE_TEST_SUITE_P(
    Places, HostPresetAddress,
    testing::Values(
        AddressCase{{"NoStore"}, {}, kDefaultPreset},
        AddressCase{{"IniSectionInOtherCase"}, {"--preset", kIni, "--section", "HELICOPTER"}, Example("Helicopter")},
        AddressCase{{"RegistryShortRoot"},
                    {"--registry", kReg, "--key", "HKCU\\Software\\Tremolo\\Presets\\Deep stereo"},
                    Example("Deep stereo")},
        AddressCase{{"RegistryKeyInOtherCase"},
                    {"--registry", kReg, "--key=hkcu\\SOFTWARE\\tremolo\\presets\\gentle"},
                    Example("Gentle")},
        AddressCase{{"XmlFirstOfTheName"}, {"--xml", kXml, "--node", "presets/preset"}, Example("Gentle")},
        AddressCase{{"XmlByPosition"}, {"--xml", kXml, "--node", "presets/preset[2]"}, Example("Deep stereo")},
        AddressCase{
            {"XmlByAttribute"}, {"--xml", kXml, "--node", "presets/preset[@name=Helicopter]"}, Example("Helicopter")},
        AddressCase{{"XmlRootHoldsNoValues"}, {"--xml", kXml}, kDefaultPreset}),
    CaseName());

// A section, key or element the file lacks is an error that names what it
// holds instead; the plug-in alone would quietly take the defaults.
struct MissingCase : NamedCase {
    std::vector<std::string> options;
    std::string says;
};

class HostMissingPreset : public testing::TestWithParam<MissingCase> {};

TEST_P(HostMissingPreset, IsRefusedNamingWhatTheFileHolds) {
    const HostRun run = RunHost(Joined({"preset", "show"}, GetParam().options));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(GetParam().says), std::string::npos) << lines[0];
}

const std::string kPresetKeys = "HKEY_CURRENT_USER\\Software\\Tremolo\\Presets\\";

INSTANTIATE_TEST_SUITE_P(
    Names, HostMissingPreset,
    testing::Values(
        MissingCase{{"IniSectionMisspelt"},
                    {"--preset", kIni, "--section", "Gentel"},
                    "no section \"Gentel\" in " + kIni + "; it has: Gentle, Deep stereo, Helicopter, Eighths"},
        // The examples have no [Preset], the section taken when none is named.
        MissingCase{{"IniDefaultSectionMissing"}, {"--preset", kIni}, "no section \"Preset\""},
        MissingCase{{"IniFileThatIsXml"}, {"--preset", kXml}, kXml + " is not an INI preset file"},
        MissingCase{{"IniFileThatIsSound"},
                    {"--preset", ExampleFile("test-signal.wav")},
                    "test-signal.wav is not an INI preset file"},
        MissingCase{{"RegistryKeyMissing"},
                    {"--registry", kReg, "--key", "HKCU\\Software\\Tremolo\\Presets\\Nope"},
                    "no key HKCU\\Software\\Tremolo\\Presets\\Nope in " + kReg + "; it has: " + kPresetKeys +
                        "Deep stereo, " + kPresetKeys + "Eighths, " + kPresetKeys + "Gentle, " + kPresetKeys +
                        "Helicopter"},
        MissingCase{{"RegistryKeyUnderAnotherRoot"},
                    {"--registry", kReg, "--key", "HKEY_LOCAL_MACHINE\\Software\\Tremolo\\Presets\\Gentle"},
                    "no key HKEY_LOCAL_MACHINE"},
        MissingCase{{"XmlAttributeInOtherCase"},
                    {"--xml", kXml, "--node", "presets/preset[@name=helicopter]"},
                    "no element presets/preset[@name=helicopter] in " + kXml +
                        "; it has: presets/preset[@name=Gentle], presets/preset[@name=Deep stereo], "
                        "presets/preset[@name=Helicopter], presets/preset[@name=Eighths]"},
        MissingCase{{"XmlNamesMatchExactly"}, {"--xml", kXml, "--node", "presets/Preset"}, "no element presets/Preset"},
        MissingCase{
            {"XmlPositionMissing"}, {"--xml", kXml, "--node", "presets/preset[5]"}, "no element presets/preset[5]"},
        MissingCase{{"XmlAnotherRoot"}, {"--xml", kXml, "--node", "banks/preset"}, "no element banks/preset"}),
    CaseName());

struct SetCase : NamedCase {
    std::vector<std::string> settings;
    StoredPreset expected;  // the defaults with the settings applied
};

class HostSetOption : public testing::TestWithParam<SetCase> {};

TEST_P(HostSetOption, ChangesTheStoredValue) {
    std::vector<std::string> options;
    for (const std::string& setting : GetParam().settings) options.insert(options.end(), {"--set", setting});
    EXPECT_TRUE(Shows(options, GetParam().expected));
}

constexpr StoredPreset With(StoredPreset preset, uint32_t StoredPreset::*field, uint32_t stored) {
    preset.*field = stored;
    return preset;
}
constexpr StoredPreset With(StoredPreset preset, int32_t StoredPreset::*field, int32_t stored) {
    preset.*field = stored;
    return preset;
}

INSTANTIATE_TEST_SUITE_P(
    Values, HostSetOption,
    testing::Values(
        SetCase{{"Frequency"}, {"LFrec=4.5"}, With(kDefaultPreset, &StoredPreset::lFrec, 450)},
        SetCase{{"KeyInAnyCase"}, {"rfrec=12"}, With(kDefaultPreset, &StoredPreset::rFrec, 1200)},
        SetCase{{"HundredthsTruncated"}, {"DryOut=0.257"}, With(kDefaultPreset, &StoredPreset::dryOut, 25)},
        SetCase{{"TruncatedTowardZero"}, {"VolL=0.999"}, With(kDefaultPreset, &StoredPreset::volL, 99)},
        SetCase{{"ShareAtTheTop"}, {"VolR=1"}, With(kDefaultPreset, &StoredPreset::volR, 100)},
        SetCase{{"RateAtTheBottom"}, {"LFrec=0.1"}, With(kDefaultPreset, &StoredPreset::lFrec, 10)},
        SetCase{{"RateAtTheTop"}, {"RFrec=100"}, With(kDefaultPreset, &StoredPreset::rFrec, 10000)},
        SetCase{{"ExponentForm"}, {"LFrec=1.5e1"}, With(kDefaultPreset, &StoredPreset::lFrec, 1500)},
        SetCase{{"Flag"}, {"InvertR=1"}, With(kDefaultPreset, &StoredPreset::invertR, 1)},
        SetCase{{"FlagOff"}, {"DisMain=0"}, With(kDefaultPreset, &StoredPreset::disMain, 0)},
        SetCase{{"LastOfOneKeyCounts"}, {"VolL=0.1", "VolL=0.2"}, With(kDefaultPreset, &StoredPreset::volL, 20)},
        SetCase{{"SeveralKeys"},
                {"InvertL=1", "DryOut=0"},
                With(With(kDefaultPreset, &StoredPreset::invertL, 1), &StoredPreset::dryOut, 0)}),
    CaseName());

}  // namespace

namespace {

// The columns of a table the host prints: runs of text between gaps of two
// spaces or more.
std::vector<std::string> Columns(const std::string& line) {
    std::vector<std::string> columns;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t gap = line.find("  ", at);
        columns.push_back(line.substr(at, gap == std::string::npos ? std::string::npos : gap - at));
        if (gap == std::string::npos) break;
        at = line.find_first_not_of(' ', gap);
    }
    return columns;
}

// What preset show reads for each key, in the order preset list gives them.
std::vector<std::string> ShownValues(const std::string& file, const std::string& section) {
    const HostRun run = RunHost({"preset", "show", "--preset", file, "--section", section});
    std::vector<std::string> values;
    const std::vector<std::string> lines = Lines(run.out);
    for (std::size_t i = 1; i < lines.size(); ++i) values.push_back(Columns(lines[i]).at(3));
    return values;
}

// preset list reads each section apart from the rest of the file (so that
// a file of many is read once): every row must still be what preset show
// reads, for the sections that share a name, a last line without a line
// break, and each of the files' forms.
TEST(HostPresetList, ListsEachSectionAsShowReadsIt) {
    const std::string text =
        "DryOut=10\r\n[Gentle]\r\nDryOut=20\r\n[Deep]\r\nVolL=\x01 70\r\n[GENTLE]\r\nDryOut=40\r\nVolL=5\r\n"
        "[Caf\xC3\xA9]\r\n;\xFF\r\nLFrec=123\r\n[Last]\r\nRFrec=50";
    const std::string utf16 = [&] {
        std::string bytes = "\xFF\xFE";
        for (const char c : text) bytes += {c, '\0'};
        return bytes;
    }();
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> sections;
    } cases[] = {
        {"8-bit", text, {"Gentle", "Deep", "Caf\xC3\x83\xC2\xA9", "Last"}},
        {"UTF-8", "\xEF\xBB\xBF" + text, {"Gentle", "Deep", "Caf\xC3\xA9", "Last"}},
        {"UTF-16", utf16, {"Gentle", "Deep", "Caf\xC3\x83\xC2\xA9", "Last"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        const std::string file = folder / "presets.ini";
        WriteText(file, c.bytes);
        const HostRun run = RunHost({"preset", "list", file});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), c.sections.size() + 1) << run.out;
        for (std::size_t i = 0; i < c.sections.size(); ++i) {
            SCOPED_TRACE(c.sections[i]);
            std::vector<std::string> row = Columns(lines[i + 1]);
            ASSERT_FALSE(row.empty());
            EXPECT_EQ(row.front(), c.sections[i]);
            row.erase(row.begin());
            EXPECT_EQ(row, ShownValues(file, c.sections[i]));
        }
    }
}

}  // namespace
