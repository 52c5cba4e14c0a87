// The bundle as lilv reads it: lv2info must list every port of both
// plug-ins with the parameter table's symbols, labels and defaults, the
// ranges of the settings window and the properties that tell a host how to
// show them; the stereo pair in groups, the bypass and the timeline port by
// their designations, and the bundled presets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "lv2/lv2_ports.h"
#include "lv2/preset_file.h"
#include "tests/host/host_runner.h"
#include "tests/lv2/lv2_tools.h"

// gtest names a row by this, found next to the type.
void PrintTo(const PluginVariant& variant, std::ostream* out) { *out << variant.uri; }

namespace {

// One "Port N:" section of lv2info's listing: each field's lines, in order
// (a field such as Type spans several).
using PortListing = std::map<std::string, std::vector<std::string>>;

// Spaces and tabs go from both ends. Text of nothing else has no first character to keep, so it
// returns early as "", because substr would throw when given npos as its start.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Cuts the listing into one map per "Port N:" heading. The number N is not read: a port's place in
// the result is the place of its section in the listing, and the tests index the result by port
// number on that basis.
std::vector<PortListing> PortsListed(const std::string& listing) {
    std::vector<PortListing> ports;
    std::string field;
    for (const std::string& line : Lines(listing)) {
        const std::string text = Trimmed(line);
        // The prefix test comes first because back() must not be called on an empty string.
        if (text.rfind("Port ", 0) == 0 && text.back() == ':') {
            ports.emplace_back();
            continue;
        }
        // The plug-in's own details stand before the first port heading and are dropped here,
        // which also keeps ports.back() below from running on an empty vector.
        if (ports.empty() || text.empty()) continue;
        const std::size_t colon = text.find(':');
        // A line without its own field name continues the one above; URIs
        // have colons too, so a field name is a word followed by ":  ".
        if (colon != std::string::npos && text.compare(colon, 2, ": ") == 0 && text.find(' ') > colon) {
            field = text.substr(0, colon);
            ports.back()[field].push_back(Trimmed(text.substr(colon + 1)));
        } else {
            ports.back()[field].push_back(text);
        }
    }
    return ports;
}

// Numbers are compared as text, in the six decimals of "%f": 0.1 becomes "0.100000" and 100
// becomes "100.000000".
std::string Listed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// Spelled out in full because they are compared with whole lines of the listing. kInputPort and
// kOutputPort also serve as the direction argument of ExpectAudioPort.
constexpr const char* kControlPort = "http://lv2plug.in/ns/lv2core#ControlPort";
constexpr const char* kAudioPort = "http://lv2plug.in/ns/lv2core#AudioPort";
constexpr const char* kInputPort = "http://lv2plug.in/ns/lv2core#InputPort";
constexpr const char* kOutputPort = "http://lv2plug.in/ns/lv2core#OutputPort";
constexpr const char* kToggled = "http://lv2plug.in/ns/lv2core#toggled";
constexpr const char* kLogarithmic = "http://lv2plug.in/ns/ext/port-props#logarithmic";
constexpr const char* kInteger = "http://lv2plug.in/ns/lv2core#integer";
constexpr const char* kEnumeration = "http://lv2plug.in/ns/lv2core#enumeration";
constexpr const char* kAtomPort = "http://lv2plug.in/ns/ext/atom#AtomPort";

// For fields with several lines, such as Type, where one of them has to equal the value exactly. A
// field that is absent counts as no match.
bool Has(const PortListing& port, const std::string& field, const std::string& value) {
    const auto found = port.find(field);
    if (found == port.end()) return false;
    for (const std::string& line : found->second)
        if (line == value) return true;
    return false;
}

// For fields that must occur once. A missing field and a repeated one both come back as "(none)",
// so a surplus second line fails the caller's comparison just as an absent one does.
std::string Only(const PortListing& port, const std::string& field) {
    const auto found = port.find(field);
    return found == port.end() || found->second.size() != 1 ? "(none)" : found->second.front();
}

// What the window shows for each kind of parameter.
struct ExpectedControl {
    double minimum, maximum;
    std::vector<std::string> properties;
};

// The two frequencies are recognised by the settings member they point to, not by their key. The
// limits are written out here instead of being read from the parameter, so a changed range has to
// be changed here too.
ExpectedControl ExpectedFor(const ParameterDescriptor& parameter) {
    if (parameter.form == StoredForm::Flag) return {0.0, 1.0, {kToggled}};
    if (parameter.realField == &EffectSettings::LFrec || parameter.realField == &EffectSettings::RFrec)
        return {0.1, 100.0, {kLogarithmic}};
    return {0.0, 1.0, {}};
}

// Sorted: lilv lists a port's properties in no fixed order.
std::vector<std::string> All(const PortListing& port, const std::string& field) {
    // A port without the field gives an empty list, which equals the empty expectation of a plain
    // control.
    const auto found = port.find(field);
    std::vector<std::string> values = found == port.end() ? std::vector<std::string>{} : found->second;
    std::sort(values.begin(), values.end());
    return values;
}

// Compares one listed section with one row of the parameter table. The checks are EXPECTs, so a
// port with several mismatches reports them together.
void ExpectControlPort(const PortListing& port, const PluginVariant& variant, const ParameterDescriptor& parameter) {
    const std::string key = SymbolOf(parameter);
    const ExpectedControl expected = ExpectedFor(parameter);
    // The listing has the value a host sees, not the stored one: a Hundredths default stored as 50
    // is expected as 0.5, printed "0.500000". Other forms are taken as they are.
    const double value = parameter.form == StoredForm::Hundredths ? parameter.defaultStored / 100.0
                                                                  : static_cast<double>(parameter.defaultStored);
    EXPECT_TRUE(Has(port, "Type", kControlPort));
    EXPECT_TRUE(Has(port, "Type", kInputPort));
    EXPECT_EQ(Only(port, "Symbol"), key);
    EXPECT_EQ(Only(port, "Name"), ControlName(variant, parameter));
    // A plug-in of one channel names no side.
    if (variant.channels == 1) {
        // Without its first letter, the search finds both "Left" and "left".
        EXPECT_EQ(Only(port, "Name").find("eft"), std::string::npos);
    }
    EXPECT_EQ(Only(port, "Default"), Listed(value));
    EXPECT_EQ(Only(port, "Minimum"), Listed(expected.minimum));
    EXPECT_EQ(Only(port, "Maximum"), Listed(expected.maximum));
    std::vector<std::string> properties = expected.properties;
    // All() returns its lines sorted, so the expected ones need the same order for the vectors to
    // compare equal.
    std::sort(properties.begin(), properties.end());
    EXPECT_EQ(All(port, "Properties"), properties);
}

// `direction` is kInputPort or kOutputPort, and `channel` is 0 for left or 1 for right. Mono ports
// must be in a group as well, but their side is not checked.
void ExpectAudioPort(const PortListing& port, const PluginVariant& variant, const char* direction,
                     std::size_t channel) {
    static const char* const kSides[] = {"http://lv2plug.in/ns/ext/port-groups#left",
                                         "http://lv2plug.in/ns/ext/port-groups#right"};
    // The string_view makes this a comparison of characters, not of pointers. The group is the
    // plug-in's URI with ":in" or ":out" added.
    const std::string group = std::string(variant.uri) + (std::string_view(direction) == kInputPort ? ":in" : ":out");
    EXPECT_TRUE(Has(port, "Type", kAudioPort));
    EXPECT_TRUE(Has(port, "Type", direction));
    EXPECT_EQ(Only(port, "Group"), group);
    if (variant.channels == 2) {
        EXPECT_EQ(Only(port, "Designation"), kSides[channel]);
    }
}

// The port says "enabled", the reverse of bypassed, so its default of 1 means that the plug-in
// processes. The toggle must be its sole property.
void ExpectBypassPort(const PortListing& port) {
    EXPECT_TRUE(Has(port, "Type", kControlPort));
    EXPECT_EQ(Only(port, "Symbol"), "enabled");
    EXPECT_EQ(Only(port, "Designation"), "http://lv2plug.in/ns/lv2core#enabled");
    EXPECT_EQ(Only(port, "Default"), Listed(1.0));
    EXPECT_EQ(All(port, "Properties"), std::vector<std::string>{kToggled});
}

// Optional, so that hosts without atom ports (lv2apply, ecasound) still load it.
void ExpectTimelinePort(const PortListing& port) {
    // The control designation marks the port as the one to which a host sends its general events,
    // the transport position among them.
    EXPECT_TRUE(Has(port, "Type", kAtomPort));
    EXPECT_TRUE(Has(port, "Type", kInputPort));
    EXPECT_EQ(Only(port, "Designation"), "http://lv2plug.in/ns/lv2core#control");
    EXPECT_EQ(All(port, "Properties"), std::vector<std::string>{"http://lv2plug.in/ns/lv2core#connectionOptional"});
}

void ExpectProcessorPort(const PortListing& port, const PluginVariant& variant, const ProcessorControl& control) {
    // Each list has to be in sorted order, as All() returns it: "enumeration" comes before
    // "integer". A kind without an entry makes at() throw, so a new kind needs a row here.
    static const std::map<ProcessorControlKind, std::vector<std::string>> kProperties{
        {ProcessorControlKind::Switch, {kToggled}},
        {ProcessorControlKind::NoteValue, {kEnumeration, kInteger}},
        {ProcessorControlKind::Degrees, {}}};
    EXPECT_TRUE(Has(port, "Type", kControlPort));
    EXPECT_TRUE(Has(port, "Type", kInputPort));
    EXPECT_EQ(Only(port, "Symbol"), control.symbol);
    EXPECT_EQ(Only(port, "Name"), ProcessorControlName(variant, control));
    EXPECT_EQ(Only(port, "Default"), Listed(control.defaultValue));
    EXPECT_EQ(Only(port, "Minimum"), Listed(control.minimum));
    EXPECT_EQ(Only(port, "Maximum"), Listed(control.maximum));
    EXPECT_EQ(All(port, "Properties"), kProperties.at(control.kind));
}

// Read-only, for the window's picture.
void ExpectPositionPort(const PortListing& port, const PositionOutput& position) {
    // The type must be OutputPort here, unlike the other control ports, and neither a default nor
    // properties are compared.
    EXPECT_TRUE(Has(port, "Type", kControlPort));
    EXPECT_TRUE(Has(port, "Type", kOutputPort));
    EXPECT_EQ(Only(port, "Symbol"), position.symbol);
    EXPECT_EQ(Only(port, "Minimum"), Listed(position.minimum));
    EXPECT_EQ(Only(port, "Maximum"), Listed(position.maximum));
}

// Holds no state. It lets a TEST_P run once for each entry of kPluginVariants, while the plain
// TEST below runs once in all.
class Lv2Info : public testing::TestWithParam<PluginVariant> {};

// Runs lv2info on one plug-in, splits its output into ports and checks them group by group, with
// the index functions of lv2_ports.h saying where each group lies.
TEST_P(Lv2Info, ListsThePortsOfTheParameterTable) {
    const PluginVariant& variant = GetParam();
    const HostRun run = RunLv2Tool(TREMOLO_LV2INFO, {variant.uri});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A message on the error stream fails the test even when the exit code is 0.
    EXPECT_EQ(run.err, "");
    const std::vector<PortListing> ports = PortsListed(run.out);
    // An ASSERT, because the checks below index `ports` directly and must not go past its end.
    ASSERT_EQ(ports.size(), PortCount(variant));
    // The parameters take the first ports, in the order of variant.controls, whose entries are
    // rows of the table. If controls[2] were 5, port 2 would be checked against row 5.
    for (std::size_t i = 0; i < variant.controls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "port " << i);
        ExpectControlPort(ports[i], variant, kParameterTable[variant.controls[i]]);
    }
    for (uint32_t i = 0; i < variant.processorControls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "processor control " << i);
        ExpectProcessorPort(ports[ProcessorPortIndex(variant, i)], variant,
                            kProcessorControls[variant.processorControls[i]]);
    }
    for (uint32_t c = 0; c < variant.channels; ++c) {
        SCOPED_TRACE(testing::Message() << "channel " << c);
        ExpectAudioPort(ports[AudioPortIndex(variant, AudioDirection::Input, c)], variant, kInputPort, c);
        ExpectAudioPort(ports[AudioPortIndex(variant, AudioDirection::Output, c)], variant, kOutputPort, c);
    }
    ExpectBypassPort(ports[EnabledPortIndex(variant)]);
    ExpectTimelinePort(ports[TimelinePortIndex(variant)]);
    // The enumerator's value is also the index of its row in kPositionOutputs.
    for (const DawOutput output : kDawOutputs) {
        SCOPED_TRACE(kPositionOutputs[static_cast<uint32_t>(output)].symbol);
        ExpectPositionPort(ports[PositionPortIndex(variant, output)], kPositionOutputs[static_cast<uint32_t>(output)]);
    }
}

// The mono plug-in has one channel: nothing of the second, nor the lock
// or the phase between the two.
TEST(Lv2Info, MonoHasOnlyTheControlsItUses) {
    const HostRun run = RunLv2Tool(TREMOLO_LV2INFO, {kPluginVariants[0].uri});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* unused : {"VolR", "RFrec", "InvertR", "LockCh", "NoteR", "Phase"}) {
        SCOPED_TRACE(unused);
        // Searching with the field name and lv2info's padding in front keeps a word such as
        // "Phase" elsewhere in the listing from counting as a port.
        EXPECT_EQ(run.out.find(std::string("Symbol:      ") + unused), std::string::npos);
    }
    // Proves that the padding in the searches above is right: with other spacing they would find
    // nothing and pass whatever the ports were.
    EXPECT_NE(run.out.find("Symbol:      VolL"), std::string::npos);
}

// The presets' names, as examples/presets.ini lists them; a plug-in of one
// channel has those that mean the same in mono.
std::vector<std::string> BundledPresetNames(const PluginVariant& variant) {
    // Names keep the file's order here, and the test sorts them before it compares.
    std::ifstream file(TREMOLO_PRESETS_INI);
    std::vector<std::string> names;
    for (const NamedPreset& preset : ReadPresets(file))
        if (variant.channels == 2 || MeansTheSameInMono(preset)) names.push_back(preset.name);
    return names;
}

// lv2info prints them under "Presets:", one a line.
std::vector<std::string> PresetsListed(const std::string& listing) {
    std::vector<std::string> names;
    bool inPresets = false;
    for (const std::string& line : Lines(listing)) {
        const std::string text = Trimmed(line);
        if (text.rfind("Presets:", 0) == 0) {
            inPresets = true;
            continue;
        }
        // The block ends at a blank line or at the first port heading, so that port fields are not
        // taken for names.
        if (inPresets && (text.empty() || text.rfind("Port ", 0) == 0)) break;
        if (inPresets) names.push_back(text);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Both lists are sorted and keep duplicates, so a preset that is missing, surplus or listed twice
// makes them differ.
TEST_P(Lv2Info, ListsTheBundledPresets) {
    const HostRun run = RunLv2Tool(TREMOLO_LV2INFO, {GetParam().uri});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected = BundledPresetNames(GetParam());
    // Without this, a preset file that gave no names would match a listing without presets.
    ASSERT_FALSE(expected.empty());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(PresetsListed(run.out), expected);
}

INSTANTIATE_TEST_SUITE_P(Variants, Lv2Info, testing::ValuesIn(kPluginVariants),
                         [](const testing::TestParamInfo<PluginVariant>& info) {
                             // The label becomes the end of the test's name, so gtest needs it to
                             // be unique and made of letters, digits and underscores.
                             return std::string(info.param.label);
                         });

}  // namespace
