// preset save into each store: round trips through preset show and process,
// files that come out byte for byte the same when saved again, and files
// that keep everything the host does not understand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include <string>

#include "tests/host/expected_output.h"
#include "tests/host/host_runner.h"
#include "tests/host/preset_fixtures.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

namespace fs = std::filesystem;

HostRun Save(const std::vector<std::string>& options) { return RunHost(Joined({"preset", "save"}, options)); }

const ExamplePreset& DeepStereo() { return ExamplePresets()[1]; }
const ExamplePreset& Helicopter() { return ExamplePresets()[2]; }

// A preset in a file of the scratch folder.
struct SaveCase : NamedCase {
    Store store;
    const char* fileOption;
    const char* placeOption;
    const char* place;
    const char* listedAs;   // by preset list
    const char* extension;  // that tells preset list the kind

    // The options that name it: for reading or writing it ("--"), or as the
    // source of a save ("--from-").
    std::vector<std::string> In(const std::string& path, const std::string& prefix = "--") const {
        return {prefix + fileOption, path, prefix + placeOption, place};
    }
};

class HostPresetSave : public testing::TestWithParam<SaveCase> {
protected:
    const ScratchFolder folder;
    const std::string file = folder / "mine";
};

TEST_P(HostPresetSave, WritesWhatShowAndProcessReadBack) {
    const SaveCase& c = GetParam();
    StoredPreset expected = DeepStereo().stored;
    expected.rFrec = 725;
    const std::vector<std::string> source = ExampleStoreOptions(c.store, DeepStereo(), "--from-");

    ASSERT_TRUE(SucceededQuietly(Save(Joined(Joined(c.In(file), source), {"--set", "RFrec=7.25"}))));

    EXPECT_TRUE(Shows(c.In(file), expected));
    const Sound input = Noise(2, 44100, 9000, 0.8f);
    WriteSound(folder / "in.wav", input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const HostRun run = RunHost(Joined({"process", folder / "in.wav", folder / "out.wav"}, c.In(file)));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(
        SameSamples(ReadSound(folder / "out.wav").sound.samples, ExpectedTremolo(input, kDefaultBlock, expected)));
}

TEST_P(HostPresetSave, SavesTheSameFileAgainFromWhatItWrote) {
    const SaveCase& c = GetParam();
    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(file), ExampleStoreOptions(Store::Ini, Helicopter(), "--from-")))));
    const std::string first = FileBytes(file);

    const std::string copy = folder / "copy";
    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(copy), c.In(file, "--from-")))));
    EXPECT_EQ(FileBytes(copy), first);
    // Saved over itself with the values it holds, it stays as it was.
    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(file), c.In(file, "--from-")))));
    EXPECT_EQ(FileBytes(file), first);
}

// Only the values come across: nothing else of the source file (in the
// registry, its other keys) reaches the file written.
TEST_P(HostPresetSave, WritesTheSameFileFromAnyStoreOfThePreset) {
    const SaveCase& c = GetParam();
    const std::string first = folder / "first";
    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(first), ExampleStoreOptions(kStores[0], DeepStereo(), "--from-")))));
    for (Store source : kStores) {
        SCOPED_TRACE(StoreName(source));
        ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(file), ExampleStoreOptions(source, DeepStereo(), "--from-")))));
        EXPECT_EQ(FileBytes(file), FileBytes(first));
        fs::remove(file);
    }
}

TEST_P(HostPresetSave, KeepsThePermissionsOfTheFileItRewrites) {
    const SaveCase& c = GetParam();
    ASSERT_TRUE(SucceededQuietly(Save(c.In(file))));
    const auto kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, kept);
    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(file), {"--set", "LFrec=2"}))));
    EXPECT_EQ(fs::status(file).permissions(), kept);
}

// --set edits the preset stored under the name and keeps its other values.
TEST_P(HostPresetSave, SetEditsTheStoredPreset) {
    const SaveCase& c = GetParam();
    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(file), ExampleStoreOptions(Store::Ini, Helicopter(), "--from-")))));

    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(file), {"--set", "VolL=0.55"}))));

    StoredPreset expected = Helicopter().stored;
    expected.volL = 55;
    EXPECT_TRUE(Shows(c.In(file), expected));
}

// Unless the defaults are asked for.
TEST_P(HostPresetSave, StartsFromTheDefaultsWhenAsked) {
    const SaveCase& c = GetParam();
    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(file), ExampleStoreOptions(Store::Ini, Helicopter(), "--from-")))));

    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(file), {"--from-defaults", "--set", "VolL=0.55"}))));

    StoredPreset expected = kDefaultPreset;
    expected.volL = 55;
    EXPECT_TRUE(Shows(c.In(file), expected));
}

// preset list: one row per preset under a header of the keys.
TEST_P(HostPresetSave, IsListedWithItsValues) {
    const SaveCase& c = GetParam();
    const std::string listed = file + "." + c.extension;
    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(listed), ExampleStoreOptions(Store::Ini, DeepStereo(), "--from-")))));

    const HostRun run = RunHost({"preset", "list", listed});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_TRUE(lines[0].starts_with("preset ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("DryOut  VolL   VolR   LFrec   RFrec  InvertL  InvertR  DisMain  LockCh"))
        << lines[0];
    EXPECT_TRUE(lines[1].starts_with(c.listedAs)) << lines[1];
    EXPECT_TRUE(lines[1].ends_with("0 %     100 %  100 %  4.5 Hz  6 Hz   off      off      on       off")) << lines[1];
}

// Names in Latin-1, as an older system gives them: each file keeps the name
// it was given, byte for byte, and two such names stay two files.
TEST_P(HostPresetSave, KeepsFileNamesThatAreNotUtf8AsTheirBytes) {
    const SaveCase& c = GetParam();
    const std::string e = std::string("caf\xE9.") + c.extension, egrave = std::string("caf\xE8.") + c.extension;
    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(folder / e), {"--set", "LFrec=2"}))));
    ASSERT_TRUE(SucceededQuietly(Save(Joined(c.In(folder / egrave), {"--set", "LFrec=3"}))));

    EXPECT_EQ(folder.Entries(), (std::set<std::string>{e, egrave}));
    for (const auto& [name, rate] : {std::pair{e, 200u}, std::pair{egrave, 300u}}) {
        StoredPreset expected = kDefaultPreset;
        expected.lFrec = rate;
        EXPECT_TRUE(Shows(c.In(folder / name), expected)) << name;
        const HostRun listed = RunHost({"preset", "list", folder / name});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_EQ(Lines(listed.out).size(), 2u) << listed.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, HostPresetSave,
    testing::Values(SaveCase{{"Ini"}, Store::Ini, "preset", "section", "Mine", "Mine", "ini"},
                    SaveCase{{"Registry"},
                             Store::Registry,
                             "registry",
                             "key",
                             "HKCU\\Software\\Tremolo\\Mine",
                             "HKEY_CURRENT_USER\\Software\\Tremolo\\Mine",
                             "reg"},
                    SaveCase{{"Xml"}, Store::Xml, "xml", "node", "bank/preset[@name=Mine]", "bank/preset[@name=Mine]",
                             "xml"}),
    CaseName());

// An empty file is an INI file with nothing in it yet, not one of another kind.
TEST(HostIniSave, WritesIntoAnEmptyFile) {
    const ScratchFolder folder;
    WriteText(folder / "empty.ini", "");
    const std::vector<std::string> store{"--preset", folder / "empty.ini", "--section", "Mine"};

    ASSERT_TRUE(SucceededQuietly(Save(Joined(store, {"--set", "LFrec=2"}))));

    StoredPreset expected = kDefaultPreset;
    expected.lFrec = 200;
    EXPECT_TRUE(Shows(store, expected));
}

// A file that cannot be replaced because it is busy (here a mount point,
// made in the test's own mount namespace): the line says so, where it said
// only that the preset could not be written.
TEST(HostIniSave, SaysWhenItsFileIsBusy) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "needs root and unshare(1)";
    const ScratchFolder folder;
    fs::copy_file(ExampleFile("presets.ini"), folder / "presets.ini");
    fs::copy_file(ExampleFile("presets.ini"), folder / "mounted.ini");
    const std::string mountAndSave =
        "mount --bind \"$1\" \"$2\" && exec \"$3\" preset save --preset \"$2\" --section Mine";
    const HostRun run = RunProgram("/usr/bin/unshare", {"-m", "--propagation", "private", "sh", "-c", mountAndSave,
                                                        "sh", folder / "mounted.ini", folder / "presets.ini",
                                                        TREMOLO_HOST_PATH});

    EXPECT_TRUE(FailedWithOneLine(run, 1, "presets.ini: Device or resource busy"));
    EXPECT_EQ(FileBytes(folder / "presets.ini"), FileBytes(ExampleFile("presets.ini")));
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"mounted.ini", "presets.ini"}));
}

// The text of a UTF-16LE file after its byte-order mark.
std::u16string RegistryText(const std::string& bytes) {
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return text;
}

std::size_t Occurrences(std::u16string_view text, std::u16string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::u16string_view::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Saves into a copy of examples/presets.reg.
class HostRegistrySave : public testing::Test {
protected:
    void SetUp() override { fs::copy_file(ExampleFile("presets.reg"), file); }

    std::vector<std::string> At(const std::string& key) const { return {"--registry", file, "--key", key}; }
    std::vector<std::string> From(const std::string& key) const { return {"--from-registry", file, "--from-key", key}; }

    const ScratchFolder folder;
    const std::string file = folder / "presets.reg";
    const std::u16string example = RegistryText(FileBytes(ExampleFile("presets.reg")));
    const std::string gentle = "HKCU\\Software\\Tremolo\\Presets\\Gentle";
};

TEST_F(HostRegistrySave, RewritesAnUnchangedPresetByteForByte) {
    ASSERT_TRUE(SucceededQuietly(Save(Joined(At(gentle), From(gentle)))));
    EXPECT_EQ(FileBytes(file), FileBytes(ExampleFile("presets.reg")));
}

TEST_F(HostRegistrySave, ChangesOnlyTheValueSet) {
    ASSERT_TRUE(SucceededQuietly(Save(Joined(At(gentle), Joined(From(gentle), {"--set", "VolL=0.5"})))));
    std::u16string expected = example;
    const std::size_t section = expected.find(u"[HKEY_CURRENT_USER\\Software\\Tremolo\\Presets\\Gentle]");
    const std::u16string_view before = u"\"VolL\"=hex(0):28,00,00,00";
    const std::size_t line = expected.find(before, section);
    ASSERT_NE(line, std::u16string::npos);
    expected.replace(line, before.size(), u"\"VolL\"=hex(0):32,00,00,00");
    EXPECT_TRUE(RegistryText(FileBytes(file)) == expected);
}

// Each root key with content once, in the registry editor's order, after one header.
TEST_F(HostRegistrySave, KeepsEveryRootKeyUnderOneHeader) {
    const std::string user = "HKEY_USERS\\Tremolo\\Shared";
    const std::string classes = "HKCR\\Tremolo.Preset";
    ASSERT_TRUE(SucceededQuietly(Save(Joined(At(user), {"--set", "LFrec=1"}))));
    ASSERT_TRUE(SucceededQuietly(Save(Joined(At(classes), {"--set", "RFrec=2"}))));

    const std::u16string text = RegistryText(FileBytes(file));
    EXPECT_EQ(Occurrences(text, u"Windows Registry Editor Version 5.00"), 1u);
    const std::u16string exampleBody = example.substr(example.find(u"[HKEY_CURRENT_USER]"));
    const std::size_t classesAt = text.find(u"[HKEY_CLASSES_ROOT\\Tremolo.Preset]");
    const std::size_t currentUserAt = text.find(exampleBody);
    const std::size_t usersAt = text.find(u"[HKEY_USERS\\Tremolo\\Shared]");
    ASSERT_NE(classesAt, std::u16string::npos);
    ASSERT_NE(currentUserAt, std::u16string::npos);
    ASSERT_NE(usersAt, std::u16string::npos);
    EXPECT_LT(classesAt, currentUserAt);
    EXPECT_LT(currentUserAt, usersAt);

    EXPECT_TRUE(Shows(At(user), {50, 80, 80, 100, 900, 0, 0, 0, 0}));
    EXPECT_TRUE(Shows(At(classes), {50, 80, 80, 900, 200, 0, 0, 0, 0}));
    for (const ExamplePreset& preset : ExamplePresets())
        EXPECT_TRUE(Shows(At("HKCU\\Software\\Tremolo\\Presets\\" + std::string(preset.section)), preset.stored));
}

// Everything but the white space between elements survives, in its order:
// declaration, doctype, comments, processing instructions, text, unknown
// elements and attributes. The preset's known values change in place; the
// ones it lacked follow its last element.
constexpr std::string_view kAnnotatedFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE presets>
<!-- before the root -->
<presets owner="Zoë" version="2">
  <library path="/x/y" />
  <preset colour="blue" name="Deep">
    <Label Value="deep one" lang="en" />
    <!-- inside the preset -->
    <VolL unit="share" Value="1" />
    <Note>Ränder &amp; &lt;text&gt;</Note>
  </preset>
  <preset name="Other" />
  <?editor fold="yes"?>
</presets>
<!-- after the root -->
)";

constexpr std::string_view kAnnotatedFileSaved = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE presets>
<!-- before the root -->
<presets owner="Zoë" version="2">
  <library path="/x/y" />
  <preset colour="blue" name="Deep">
    <Label Value="deep one" lang="en" />
    <!-- inside the preset -->
    <VolL unit="share" Value="25" />
    <Note>Ränder &amp; &lt;text&gt;</Note>
    <DryOut Value="50" />
    <VolR Value="80" />
    <LFrec Value="900" />
    <RFrec Value="900" />
    <InvertL Value="0" />
    <InvertR Value="0" />
    <DisMain Value="0" />
    <LockCh Value="0" />
  </preset>
  <preset name="Other" />
  <?editor fold="yes"?>
</presets>
<!-- after the root -->
)";

TEST(HostXmlSave, KeepsWhatTheHostDoesNotUnderstand) {
    const ScratchFolder folder;
    WriteText(folder / "presets.xml", kAnnotatedFile);
    ASSERT_TRUE(SucceededQuietly(
        Save({"--xml", folder / "presets.xml", "--node", "presets/preset[@name=Deep]", "--set", "VolL=0.25"})));
    EXPECT_EQ(FileBytes(folder / "presets.xml"), kAnnotatedFileSaved);
}

TEST(HostXmlSave, RewritesAnUnchangedPresetByteForByte) {
    const ScratchFolder folder;
    fs::copy_file(ExampleFile("presets.xml"), folder / "presets.xml");
    const std::string node = "presets/preset[2]";
    ASSERT_TRUE(SucceededQuietly(Save(
        {"--xml", folder / "presets.xml", "--node", node, "--from-xml", folder / "presets.xml", "--from-node", node})));
    EXPECT_EQ(FileBytes(folder / "presets.xml"), FileBytes(ExampleFile("presets.xml")));
}

// The deepest element a preset may be saved at: its values, one below it,
// are as deep as the reader takes (a path one deeper is refused, in the
// HostFailure table).
TEST(HostXmlSave, SavesAPresetWhoseValuesAreAsDeepAsTheFileMayNest) {
    const ScratchFolder folder;
    fs::copy_file(ExampleFile("presets.xml"), folder / "presets.xml");
    std::string node = "presets";
    for (int depth = 2; depth < 256; ++depth) node += "/a";
    const std::vector<std::string> store{"--xml", folder / "presets.xml", "--node", node};

    ASSERT_TRUE(SucceededQuietly(Save(Joined(store, {"--from-defaults"}))));

    EXPECT_TRUE(Shows(store, kDefaultPreset));
    EXPECT_EQ(RunHost({"preset", "list", folder / "presets.xml"}).exitCode, 0);
}

TEST(HostXmlSave, KeepsAByteOrderMark) {
    const ScratchFolder folder;
    const std::string marked = "\xEF\xBB\xBF" + FileBytes(ExampleFile("presets.xml"));
    WriteText(folder / "presets.xml", marked);
    ASSERT_TRUE(SucceededQuietly(Save({"--xml", folder / "presets.xml", "--node", "presets/preset[@name=Gentle]",
                                       "--from-xml", folder / "presets.xml", "--from-node", "presets/preset"})));
    EXPECT_EQ(FileBytes(folder / "presets.xml"), marked);
}

TEST(HostXmlSave, AddsAPresetAfterTheLastOfItsName) {
    const ScratchFolder folder;
    const std::string file = folder / "presets.xml";
    fs::copy_file(ExampleFile("presets.xml"), file);
    const std::string next = "presets/preset[" + std::to_string(ExamplePresets().size() + 1) + "]";
    ASSERT_TRUE(SucceededQuietly(Save({"--xml", file, "--node", next, "--set", "LockCh=1"})));
    EXPECT_TRUE(Shows({"--xml", file, "--node", next}, {50, 80, 80, 900, 900, 0, 0, 0, 1}));
    for (std::size_t i = 0; i < ExamplePresets().size(); ++i)
        EXPECT_TRUE(Shows({"--xml", file, "--node", "presets/preset[" + std::to_string(i + 1) + "]"},
                          ExamplePresets()[i].stored));
}

struct NewXmlCase : NamedCase {
    std::vector<std::string> node;
    std::string_view expected;
};

class HostXmlNewFile : public testing::TestWithParam<NewXmlCase> {};

TEST_P(HostXmlNewFile, MakesTheElementsOnThePath) {
    const ScratchFolder folder;
    ASSERT_TRUE(SucceededQuietly(Save(Joined({"--xml", folder / "new.xml", "--set", "DryOut=0.25"}, GetParam().node))));
    EXPECT_EQ(FileBytes(folder / "new.xml"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, HostXmlNewFile,
                         testing::Values(NewXmlCase{{"RootByDefault"}, {}, R"(<?xml version="1.0" encoding="UTF-8"?>
<preset>
  <DryOut Value="25" />
  <VolL Value="80" />
  <VolR Value="80" />
  <LFrec Value="900" />
  <RFrec Value="900" />
  <InvertL Value="0" />
  <InvertR Value="0" />
  <DisMain Value="0" />
  <LockCh Value="0" />
</preset>
)"},
                                         NewXmlCase{{"NamedPath"},
                                                    {"--node", "bank/preset[@name=Soft]"},
                                                    R"(<?xml version="1.0" encoding="UTF-8"?>
<bank>
  <preset name="Soft">
    <DryOut Value="25" />
    <VolL Value="80" />
    <VolR Value="80" />
    <LFrec Value="900" />
    <RFrec Value="900" />
    <InvertL Value="0" />
    <InvertR Value="0" />
    <DisMain Value="0" />
    <LockCh Value="0" />
  </preset>
</bank>
)"}),
                         CaseName());

}  // namespace
