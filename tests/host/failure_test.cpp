// Failed runs: a non-zero status, one line on stderr naming the program, and
// nothing left behind or lost, whatever stage the run failed at.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/host/host_runner.h"
#include "tests/host/preset_fixtures.h"
#include "tests/host/sound_files.h"
#include "tests/host/test_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunFailed = 1;
constexpr int kBadCommandLine = 2;

// In the arguments of a case, a leading '@' stands for the scratch folder.
std::vector<std::string> InFolder(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> resolved;
    for (const std::string& argument : arguments)
        resolved.push_back(argument.starts_with('@') ? (folder / argument.substr(1)).string() : argument);
    return resolved;
}

// in.wav (stereo), three.wav (three channels), cut.flac (its second half
// lost), notes.txt and the folder sub; the example presets in their three
// files, bad.reg (a fault in line 4), bad.xml (one at line 3, column 28, after
// a character of two bytes), roots.xml (two root elements), latin1.xml
// (not UTF-8 from line 2, column 19), marked.xml (a fault at line 1,
// column 20 after its byte-order mark), deep.xml (300 nested elements), and
// files with a reference to no character or to an unknown entity: in an
// attribute of the element named at line 2, column 4 (surrogate.xml,
// beyond.xml, entity.xml), in a text at line 2, column 11 (nul.xml).
void MakeInputs(const ScratchFolder& folder) {
    WriteSound(folder / "in.wav", Noise(2, 44100, 1000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    WriteSound(folder / "three.wav", Noise(3, 44100, 1000, 0.5f), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    WriteSound(folder / "cut.flac", Noise(2, 44100, 20000, 0.5f), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    fs::resize_file(folder / "cut.flac", fs::file_size(folder / "cut.flac") / 2);
    WriteText(folder / "notes.txt", "not a sound\n");
    fs::create_directory(folder / "sub");
    for (const char* name : {"presets.ini", "presets.reg", "presets.xml"})
        fs::copy_file(std::string(TREMOLO_EXAMPLES_DIR) + "/" + name, folder / name);
    WriteText(folder / "bad.reg",
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Tremolo\\Deep]\r\n"
              "\"DryOut\"=dword:zz\r\n");
    WriteText(folder / "bad.xml", "<presets>\n  <!-- Zoë's -->\n  <preset name=\"Zoë\" Value=1/>\n</presets>\n");
    WriteText(folder / "roots.xml", "<preset/>\n<preset/>\n");
    WriteText(folder / "latin1.xml", "<presets>\n  <preset name=\"Zo\xEB\"/>\n</presets>\n");
    WriteText(folder / "marked.xml", "\xEF\xBB\xBF<presets><preset></presets>");
    std::string deep;
    for (int i = 0; i < 300; ++i) deep = "<a>" + deep + "</a>";
    WriteText(folder / "deep.xml", deep);
    for (const auto& [name, reference] : {std::pair{"surrogate.xml", "&#xD800;"}, std::pair{"beyond.xml", "&#x110000;"},
                                          std::pair{"entity.xml", "&c;"}})
        WriteText(folder / name, "<presets>\n  <preset name=\"x" + std::string(reference) + "y\"/>\n</presets>\n");
    WriteText(folder / "nul.xml", "<presets>\n  <preset>x&#0;y</preset>\n</presets>\n");
}

// A --node path from <presets> down to an element at the depth given,
// which the preset's values then nest one deeper than.
std::string DeepNodePath(int depth) {
    std::string path = "presets";
    for (int i = 1; i < depth; ++i) path += "/a";
    return path;
}

struct FailureCase : NamedCase {
    std::vector<std::string> arguments;
    int status;
    std::string mentions;
    std::string output = "out.wav";
};

class HostFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(HostFailure, ReportsOneLineAndChangesNoFile) {
    const FailureCase& c = GetParam();
    const ScratchFolder folder;
    MakeInputs(folder);
    const auto before = folder.Contents();

    const HostRun run = RunHost(InFolder(folder, c.arguments));

    EXPECT_TRUE(FailedWithOneLine(run, c.status, c.mentions));
    EXPECT_FALSE(fs::is_regular_file(folder / c.output));
    EXPECT_EQ(Changed(before, folder.Contents()), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostFailure,
    testing::Values(
        FailureCase{{"ThreeChannelInput"}, {"process", "@three.wav", "@out.wav"}, kRunFailed, "3 channels"},
        FailureCase{{"MissingInput"}, {"process", "@absent.wav", "@out.wav"}, kRunFailed, "absent.wav"},
        // A message quoting the name must still take one line.
        FailureCase{
            {"MissingInputWithNewlineInName"}, {"process", "@new\nline.wav", "@out.wav"}, kRunFailed, "line.wav"},
        FailureCase{{"InputNotSound"}, {"process", "@notes.txt", "@out.wav"}, kRunFailed, "notes.txt"},
        FailureCase{{"InputCutShort"}, {"process", "@cut.flac", "@out.wav"}, kRunFailed, "cut.flac"},
        FailureCase{{"InputIsAFolder"}, {"process", "@sub", "@out.wav"}, kRunFailed, "sub"},
        FailureCase{{"OutputFolderMissing"},
                    {"process", "@in.wav", "@absent/out.wav"},
                    kRunFailed,
                    "absent/out.wav",
                    "absent/out.wav"},
        FailureCase{{"OutputIsAFolder"}, {"process", "@in.wav", "@sub"}, kRunFailed, "folder", "sub"},
        FailureCase{{"NoCommand"}, {}, kBadCommandLine, "no command"},
        FailureCase{{"UnknownCommand"}, {"mangle", "@in.wav", "@out.wav"}, kBadCommandLine, "mangle"},
        FailureCase{{"UnknownOption"}, {"process", "@in.wav", "@out.wav", "--bogus"}, kBadCommandLine, "--bogus"},
        FailureCase{{"MissingOperand"}, {"process", "@in.wav"}, kBadCommandLine, "IN OUT"},
        FailureCase{{"ExtraOperand"}, {"process", "@in.wav", "@out.wav", "@in.wav"}, kBadCommandLine, "IN OUT"},
        FailureCase{{"EmptyInputName"}, {"process", "", "@out.wav"}, kBadCommandLine, "IN is an empty name"},
        FailureCase{{"EmptyOutputName"}, {"process", "@in.wav", ""}, kBadCommandLine, "OUT is an empty name"},
        FailureCase{{"EmptyStoreName"}, {"preset", "list", ""}, kBadCommandLine, "STORE is an empty name"},
        FailureCase{{"OptionOfAnotherCommand"}, {"info", "--block", "64"}, kBadCommandLine, "--block"},
        FailureCase{{"FlagGivenAValue"}, {"process", "@in.wav", "@out.wav", "--help=yes"}, kBadCommandLine, "--help"},
        FailureCase{{"VersionGivenAValue"}, {"--version=5"}, kBadCommandLine, "--version"},
        FailureCase{{"BlockZero"}, {"process", "@in.wav", "@out.wav", "--block", "0"}, kBadCommandLine, "'0'"},
        FailureCase{{"BlockAboveLimit"},
                    {"process", "@in.wav", "@out.wav", "--block", "1048577"},
                    kBadCommandLine,
                    "'1048577'"},
        FailureCase{{"BlockNotANumber"}, {"process", "@in.wav", "@out.wav", "--block=4k"}, kBadCommandLine, "'4k'"},
        FailureCase{{"BlockNegative"}, {"process", "@in.wav", "@out.wav", "--block=-1"}, kBadCommandLine, "'-1'"},
        FailureCase{{"BlockWithoutValue"}, {"process", "@in.wav", "@out.wav", "--block"}, kBadCommandLine, "--block"},
        FailureCase{{"TempoZero"}, {"process", "@in.wav", "@out.wav", "--bpm", "0"}, kBadCommandLine, "'0'"},
        FailureCase{{"TempoNotANumber"}, {"process", "@in.wav", "@out.wav", "--bpm=fast"}, kBadCommandLine, "'fast'"},
        FailureCase{{"NoteUnknown"},
                    {"process", "@in.wav", "@out.wav", "--bpm", "120", "--note", "1/4,1/5"},
                    kBadCommandLine,
                    "'1/5'"},
        FailureCase{{"NoteWithoutTempo"}, {"process", "@in.wav", "@out.wav", "--note", "1/8"}, kBadCommandLine, "--bpm"},
        FailureCase{{"UnknownFormat"}, {"process", "@in.wav", "@out.wav", "--format", "m4a"}, kBadCommandLine, "m4a"},
        FailureCase{{"UnknownExtension"}, {"process", "@in.wav", "@out.m4a"}, kBadCommandLine, ".m4a", "out.m4a"},
        FailureCase{
            {"ExtensionOfNoSoundFile"}, {"process", "@in.wav", "@out.txt"}, kBadCommandLine, "--format", "out.txt"},
        // An Opus file holds only a few sample rates; in.wav is at 44.1 kHz.
        FailureCase{
            {"FormatThatCannotHoldTheRate"}, {"process", "@in.wav", "@out.opus"}, kRunFailed,
            "opus holds sample rates of 8000, 12000, 16000, 24000 or 48000 Hz, not 44100 Hz", "out.opus"},
        FailureCase{{"PlotIntoAMissingFolder"},
                    {"process", "@in.wav", "@out.wav", "--plot", "@absent/plot.png"},
                    kRunFailed,
                    "absent/plot.png"},
        FailureCase{{"PlotOfADryRun"},
                    {"process", "@in.wav", "@out.wav", "--plot", "@plot.png", "--dry-run"},
                    kBadCommandLine,
                    "--dry-run"},
        FailureCase{
            {"PluginMissing"}, {"process", "@in.wav", "@out.wav", "--plugin", "@absent.so"}, kRunFailed, "absent.so"},
        FailureCase{{"PluginNotALibrary"},
                    {"process", "@in.wav", "@out.wav", "--plugin", "@notes.txt"},
                    kRunFailed,
                    "notes.txt"},
        FailureCase{{"PluginLacksAnEntryPoint"},
                    {"process", "@in.wav", "@out.wav", "--plugin", FAKE_PLUGIN_INCOMPLETE_PATH},
                    kRunFailed,
                    "ProcessStream"},
        FailureCase{{"PluginRefusesTheStream"},
                    {"process", "@in.wav", "@out.wav", "--plugin", FAKE_PLUGIN_REFUSING_PATH},
                    kRunFailed,
                    "OpenStream"},
        FailureCase{{"PluginOverrunsTheBlock"},
                    {"process", "@in.wav", "@out.wav", "--plugin", FAKE_PLUGIN_OVERRUNNING_PATH},
                    kRunFailed,
                    "4097"}),
    CaseName());

// Presets: stores that cannot be read or written, and options that do not
// name one. A preset file being rewritten stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Presets, HostFailure,
    testing::Values(
        FailureCase{{"MalformedRegistryFile"},
                    {"process", "@in.wav", "@out.wav", "--registry", "@bad.reg", "--key", "HKCU\\Software"},
                    kRunFailed,
                    "bad.reg: line 4: "},
        FailureCase{{"SaveIntoMalformedRegistryFile"},
                    {"preset", "save", "--registry", "@bad.reg", "--key", "HKCU\\Software\\Tremolo\\Deep"},
                    kRunFailed,
                    "bad.reg: line 4: "},
        FailureCase{{"MalformedXmlFile"},
                    {"process", "@in.wav", "@out.wav", "--xml", "@bad.xml"},
                    kRunFailed,
                    "bad.xml is not well-formed XML: line 3, column 28"},
        FailureCase{{"SaveIntoMalformedXmlFile"},
                    {"preset", "save", "--xml", "@bad.xml", "--node", "presets/preset"},
                    kRunFailed,
                    "line 3, column 28"},
        FailureCase{{"XmlWithTwoRootElements"},
                    {"preset", "save", "--xml", "@roots.xml"},
                    kRunFailed,
                    "line 2, column 2: a second root element"},
        FailureCase{{"MalformedXmlAfterAByteOrderMark"},
                    {"preset", "show", "--xml", "@marked.xml"},
                    kRunFailed,
                    "line 1, column 20"},
        FailureCase{{"XmlNotUtf8"},
                    {"preset", "save", "--xml", "@latin1.xml", "--node", "presets/preset"},
                    kRunFailed,
                    "line 2, column 19: a byte that is not UTF-8"},
        FailureCase{{"XmlNestedTooDeep"}, {"preset", "save", "--xml", "@deep.xml"}, kRunFailed, "deeper than"},
        FailureCase{{"XmlReferenceToASurrogate"},
                    {"preset", "save", "--xml", "@surrogate.xml", "--node", "presets/preset"},
                    kRunFailed,
                    "line 2, column 4: a reference to no character or to an unknown entity: &#xD800;"},
        FailureCase{{"XmlReferenceBeyondUnicode"},
                    {"preset", "save", "--xml", "@beyond.xml", "--node", "presets/preset"},
                    kRunFailed,
                    "&#x110000;"},
        FailureCase{{"XmlReferenceToNul"},
                    {"preset", "save", "--xml", "@nul.xml", "--node", "presets/preset"},
                    kRunFailed,
                    "line 2, column 11: a reference to no character or to an unknown entity: &#0;"},
        FailureCase{{"XmlUnknownEntity"},
                    {"preset", "save", "--xml", "@entity.xml", "--node", "presets/preset"},
                    kRunFailed,
                    "&c;"},
        FailureCase{{"MissingIniFile"}, {"preset", "show", "--preset", "@absent.ini"}, kRunFailed, "absent.ini"},
        FailureCase{{"MissingRegistryFile"},
                    {"preset", "show", "--registry", "@absent.reg", "--key", "HKCU\\Software"},
                    kRunFailed,
                    "absent.reg"},
        FailureCase{{"MissingSourceXmlFile"},
                    {"preset", "save", "--xml", "@presets.xml", "--from-xml", "@absent.xml"},
                    kRunFailed,
                    "absent.xml"},
        FailureCase{{"PresetFileIsAFolder"}, {"preset", "save", "--xml", "@sub"}, kRunFailed, "sub"},
        FailureCase{{"UnwritableIniFile"},
                    {"preset", "save", "--preset", "@absent/presets.ini"},
                    kRunFailed,
                    "absent/presets.ini: No such file or directory"},
        FailureCase{{"IniSectionBeyondTheFilesCodePage"},
                    {"preset", "save", "--preset", "@presets.ini", "--section", "\u041C\u044F\u0433\u043A\u0438\u0439"},
                    kRunFailed,
                    "no characters for the section name \"\u041C\u044F\u0433\u043A\u0438\u0439\""},
        FailureCase{{"IniSectionWithALineBreak"},
                    {"preset", "save", "--preset", "@presets.ini", "--section", "Gentle\n[Deep stereo]"},
                    kRunFailed,
                    "presets.ini: a section name cannot hold a line break"},
        FailureCase{{"XmlPathDeeperThanTheFileMayNest"},
                    {"preset", "save", "--xml", "@presets.xml", "--node", DeepNodePath(256)},
                    kRunFailed,
                    "presets.xml would nest elements deeper than 256"},

        FailureCase{{"UnwritableRegistryFile"},
                    {"preset", "save", "--registry", "@absent/presets.reg", "--key", "HKCU\\Software\\Tremolo"},
                    kRunFailed,
                    "absent/presets.reg"},
        FailureCase{{"UnwritableXmlFile"},
                    {"preset", "save", "--xml", "@absent/presets.xml"},
                    kRunFailed,
                    "absent/presets.xml"},
        FailureCase{{"XmlPathUnderAnotherRoot"},
                    {"preset", "save", "--xml", "@presets.xml", "--node", "banks/preset"},
                    kRunFailed,
                    "<presets>"},
        FailureCase{{"XmlPositionPastTheNext"},
                    {"preset", "save", "--xml", "@presets.xml", "--node", "presets/preset[6]"},
                    kRunFailed,
                    "number 6"},
        FailureCase{{"PlugInKeepsNoPresets"},
                    {"preset", "save", "--xml", "@new.xml", "--plugin", FAKE_PLUGIN_REFUSING_PATH},
                    kRunFailed,
                    "refused"},
        FailureCase{
            {"UnknownKeyInSet"}, {"process", "@in.wav", "@out.wav", "--set", "Depth=3"}, kBadCommandLine, "'Depth'"},
        FailureCase{{"SetValueNotANumber"}, {"preset", "show", "--set", "LFrec=fast"}, kBadCommandLine, "'fast'"},
        FailureCase{{"SetValueNotFinite"}, {"preset", "show", "--set", "LFrec=inf"}, kBadCommandLine, "'inf'"},
        FailureCase{{"SetFlagNotWhole"}, {"preset", "show", "--set", "InvertL=0.5"}, kBadCommandLine, "'0.5'"},
        FailureCase{{"SetShareBelowItsRange"},
                    {"process", "@in.wav", "@out.wav", "--set", "VolL=-1"},
                    kBadCommandLine,
                    "VolL takes 0 to 1 (0 to 100 %), not '-1'"},
        FailureCase{{"SetShareAboveItsRange"},
                    {"preset", "save", "--preset", "@presets.ini", "--set", "DryOut=1.01"},
                    kBadCommandLine,
                    "0 to 1 (0 to 100 %)"},
        FailureCase{
            {"SetRateBelowItsRange"}, {"preset", "show", "--set", "LFrec=0.09"}, kBadCommandLine, "0.1 to 100 Hz"},
        FailureCase{
            {"SetRateAboveItsRange"}, {"preset", "show", "--set", "RFrec=100.01"}, kBadCommandLine, "0.1 to 100 Hz"},
        FailureCase{
            {"SetSwitchOtherThanZeroOrOne"}, {"preset", "show", "--set", "DisMain=2"}, kBadCommandLine, "0 or 1"},
        FailureCase{{"SetBeyond32Bits"},
                    {"preset", "save", "--preset", "@presets.ini", "--set", "VolL=42949672.96"},
                    kBadCommandLine,
                    "0 to 100 %"},
        FailureCase{{"SetBelow32Bits"}, {"preset", "show", "--set", "LockCh=-2147483649"}, kBadCommandLine, "0 or 1"},
        FailureCase{{"UnknownKeyNamesTheKnownOnes"},
                    {"preset", "show", "--set", "Depth=3"},
                    kBadCommandLine,
                    "the keys are DryOut, VolL, VolR, LFrec, RFrec, InvertL, InvertR, DisMain, LockCh"},
        FailureCase{{"SetWithoutValue"}, {"preset", "show", "--set", "LFrec"}, kBadCommandLine, "KEY=VALUE"},
        FailureCase{{"TwoStores"},
                    {"process", "@in.wav", "@out.wav", "--preset", "@presets.ini", "--xml", "@presets.xml"},
                    kBadCommandLine,
                    "give one"},
        FailureCase{{"TwoSourceStores"},
                    {"preset", "save", "--xml", "@presets.xml", "--from-preset", "@presets.ini", "--from-registry",
                     "@presets.reg", "--from-key", "HKCU\\Software"},
                    kBadCommandLine,
                    "give one"},
        FailureCase{{"StoreGivenTwice"},
                    {"preset", "show", "--xml", "@presets.xml", "--xml", "@presets.xml"},
                    kBadCommandLine,
                    "twice"},
        FailureCase{{"RegistryWithoutKey"},
                    {"process", "@in.wav", "@out.wav", "--registry", "@presets.reg"},
                    kBadCommandLine,
                    "--key"},
        FailureCase{
            {"KeyWithoutRegistry"}, {"preset", "show", "--key", "HKCU\\Software"}, kBadCommandLine, "--registry"},
        FailureCase{{"SectionOfAnotherStore"},
                    {"preset", "show", "--xml", "@presets.xml", "--section", "Gentle"},
                    kBadCommandLine,
                    "--section needs --preset"},
        FailureCase{{"KeyUnderUnknownRoot"},
                    {"preset", "show", "--registry", "@presets.reg", "--key", "HKEY_NOWHERE\\Software"},
                    kBadCommandLine,
                    "HKEY_NOWHERE"},
        FailureCase{{"KeyThatIsARoot"},
                    {"preset", "save", "--registry", "@presets.reg", "--key", "HKCU\\"},
                    kBadCommandLine,
                    "below HKEY_CURRENT_USER"},
        FailureCase{{"NodePathUnclosed"},
                    {"preset", "show", "--xml", "@presets.xml", "--node", "presets/preset[2"},
                    kBadCommandLine,
                    "'['"},
        FailureCase{{"NodePathFromZero"},
                    {"preset", "show", "--xml", "@presets.xml", "--node", "presets/preset[0]"},
                    kBadCommandLine,
                    "from 1"},
        FailureCase{{"PlotOfAnUnknownType"}, {"process", "@in.wav", "@out.wav", "--plot", "@x.jpg"}, kBadCommandLine,
                    ".png, .svg or .pdf"},
        FailureCase{{"PlotRangeBackwards"}, {"process", "@in.wav", "@out.wav", "--plot", "@p.png", "--plot-range",
                                             "5:1"}, kBadCommandLine, "'5:1'"},
        FailureCase{{"PlotRangeOfWords"}, {"process", "@in.wav", "@out.wav", "--plot", "@p.png", "--plot-range",
                                           "start:end"}, kBadCommandLine, "START:END"},
        FailureCase{{"PlotRangeWithoutPlot"}, {"process", "@in.wav", "@out.wav", "--plot-range", "0:1"},
                    kBadCommandLine, "needs --plot"},
        FailureCase{{"PlotRangePastTheEnd"}, {"process", "@in.wav", "@out.wav", "--plot", "@p.png", "--plot-range",
                                              "30:"}, kRunFailed, "past the end"},
        FailureCase{{"JobsWithoutOutputDir"}, {"process", "@in.wav", "@out.wav", "--jobs", "2"}, kBadCommandLine,
                    "--output-dir"},
        FailureCase{{"JobsZero"}, {"process", "@in.wav", "--output-dir", "@sub", "--jobs", "0"}, kBadCommandLine,
                    "1 to 256"},
        FailureCase{{"BatchOfNoInput"}, {"process", "--output-dir", "@sub"}, kBadCommandLine, "IN..."},
        FailureCase{{"BatchFromStandardInput"}, {"process", "-", "--output-dir", "@sub"}, kBadCommandLine, "stream"},
        FailureCase{{"BatchOutputsOfOneName"},
                    {"process", "@in.wav", "@sub/../in.wav", "--output-dir", "@sub"},
                    kBadCommandLine,
                    "would both be written to"},
        FailureCase{{"BatchWithPlot"}, {"process", "@in.wav", "--output-dir", "@sub", "--plot", "@p.png"},
                    kBadCommandLine, "--plot"},
        FailureCase{{"BatchIntoNoFolder"}, {"process", "@in.wav", "--output-dir", "@absent"}, kRunFailed, "absent"},
        FailureCase{{"SaveWithoutStore"}, {"preset", "save", "--set", "LFrec=1"}, kBadCommandLine, "--preset"},
        FailureCase{{"PresetWithoutCommand"}, {"preset"}, kBadCommandLine, "save or show"},
        FailureCase{{"ProcessWithAMisspeltSection"},
                    {"process", "@in.wav", "@out.wav", "--preset", "@presets.ini", "--section", "Gentel"},
                    kRunFailed,
                    "it has: Gentle, Deep stereo, Helicopter, Eighths"},
        FailureCase{{"SaveIntoAnIniFileThatIsXml"},
                    {"preset", "save", "--preset", "@presets.xml", "--set", "VolL=0.5"},
                    kRunFailed,
                    "presets.xml is not an INI preset file"},
        FailureCase{
            {"SaveFromAMissingSection"},
            {"preset", "save", "--xml", "@presets.xml", "--from-preset", "@presets.ini", "--from-section", "Nope"},
            kRunFailed,
            "no section \"Nope\""},
        FailureCase{{"ListOfAFileOfAnotherKind"}, {"preset", "list", "@in.wav"}, kBadCommandLine, ".ini, .reg or .xml"},
        FailureCase{{"DefaultsAndASource"},
                    {"preset", "save", "--xml", "@presets.xml", "--from-defaults", "--from-preset", "@presets.ini"},
                    kBadCommandLine,
                    "--from-defaults"},
        FailureCase{{"SourceOptionOnProcess"},
                    {"process", "@in.wav", "@out.wav", "--from-preset", "@presets.ini"},
                    kBadCommandLine,
                    "--from-preset"}),
    CaseName());

// Input and output that are one file, however the output is spelled.
struct SameFileCase : NamedCase {
    std::string output;
    void (*makeAlias)(const ScratchFolder&);
};

void NoAlias(const ScratchFolder&) {}
void HardLink(const ScratchFolder& folder) { fs::create_hard_link(folder / "in.wav", folder / "alias.wav"); }
void SymbolicLink(const ScratchFolder& folder) { fs::create_symlink("in.wav", folder / "alias.wav"); }

class HostSameFile : public testing::TestWithParam<SameFileCase> {};

TEST_P(HostSameFile, RefusesAndKeepsTheInput) {
    const SameFileCase& c = GetParam();
    const ScratchFolder folder;
    MakeInputs(folder);
    c.makeAlias(folder);
    const std::string original = FileBytes(folder / "in.wav");
    const std::set<std::string> before = folder.Entries();

    const HostRun run = RunHost({"process", folder / "in.wav", folder / c.output});

    EXPECT_TRUE(FailedWithOneLine(run, kRunFailed, "input"));
    EXPECT_EQ(FileBytes(folder / "in.wav"), original);
    EXPECT_EQ(folder.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Spellings, HostSameFile,
                         testing::Values(SameFileCase{{"SamePath"}, "in.wav", NoAlias},
                                         SameFileCase{{"ThroughDotFolder"}, "./in.wav", NoAlias},
                                         SameFileCase{{"ThroughHardLink"}, "alias.wav", HardLink},
                                         SameFileCase{{"ThroughSymbolicLink"}, "alias.wav", SymbolicLink}),
                         CaseName());

// Failures before and after the output's temporary exists.
struct EarlierOutputCase : NamedCase {
    std::vector<std::string> options;
};

class HostEarlierOutput : public testing::TestWithParam<EarlierOutputCase> {};

TEST_P(HostEarlierOutput, SurvivesAFailedRun) {
    const ScratchFolder folder;
    MakeInputs(folder);
    WriteText(folder / "out.wav", "an earlier run");
    const std::set<std::string> before = folder.Entries();
    std::vector<std::string> arguments{"process", folder / "in.wav", folder / "out.wav"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());

    const HostRun run = RunHost(arguments);

    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(FileBytes(folder / "out.wav"), "an earlier run");
    EXPECT_EQ(folder.Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Stages, HostEarlierOutput,
                         testing::Values(EarlierOutputCase{{"BadCommandLine"}, {"--block", "0"}},
                                         EarlierOutputCase{{"StreamRefused"}, {"--plugin", FAKE_PLUGIN_REFUSING_PATH}},
                                         EarlierOutputCase{{"FailedWhileProcessing"},
                                                           {"--plugin", FAKE_PLUGIN_OVERRUNNING_PATH}}),
                         CaseName());

TEST(HostInterrupted, RemovesItsTemporaryAndKeepsTheEarlierOutput) {
    const ScratchFolder folder;
    MakeInputs(folder);
    WriteText(folder / "out.wav", "an earlier run");
    const std::set<std::string> before = folder.Entries();

    const HostRun run =
        RunHost({"process", folder / "in.wav", folder / "out.wav", "--plugin", FAKE_PLUGIN_SIGNALLING_PATH});

    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_EQ(FileBytes(folder / "out.wav"), "an earlier run");
    EXPECT_EQ(folder.Entries(), before);
}

}  // namespace
