// Writes the bundle's manifest.ttl, tremolo.ttl and presets.ttl from the
// parameter table, the plug-in's own description and the INI file of presets
// that the reference host reads too, so that they cannot drift apart.
//   make-lv2-turtle BUNDLE_FOLDER BINARY_FILE_NAME PRESETS.ini [WINDOW_BINARY...]
// with a window's module for each plug-in, in kPluginVariants' order, where
// the build makes them.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii_case.h"
#include "lv2/lv2_ports.h"
#include "lv2/preset_file.h"
#include "plugin/entry_points.h"
#include "tremolo_version.h"

namespace {

struct EffectDescription {
    std::string name;
    std::string vendor;
};

std::string Ascii(const TremoloChar* text) {
    std::string ascii;
    for (; *text; ++text) ascii.push_back(static_cast<char>(*text));
    return ascii;
}

EffectDescription Describe() {
    PlugInInfoData info{};
    info.Size = sizeof info;
    if (PlugInInfo(&info) != 1) return {};
    return {Ascii(info.EffectName), Ascii(info.VendorName)};
}

// Always with a decimal point: Turtle reads "100" as an integer.
std::string Decimal(double value) {
    char text[32];
    const std::string digits(text, std::to_chars(text, text + sizeof text, value).ptr);
    return digits.find_first_of(".e") == std::string::npos ? digits + ".0" : digits;
}

const char kProjectUri[] = "urn:quorvel:tremolo";
const char kLicenseUri[] = "http://opensource.org/licenses/MIT";

const char kPrefixes[] =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// The LV2 unit of a port: for the record's, the table gives what a person
// reads, the value times unitScale in unit; the window's outputs are in
// their units as they are.
struct UnitTerm {
    const char* unit;
    double unitScale;
    const char* term;
};

constexpr UnitTerm kUnitTerms[] = {
    {"%", 100.0, "units:coef"},  // a share of 0.8 reads as 80 %
    {"Hz", 1.0, "units:hz"},
    {"s", 1.0, "units:s"},
    {"beats", 1.0, "units:beat"},
};

// How a host should show each kind, indexed by TremoloParameterKind.
constexpr const char* kKindProperties[TREMOLO_KIND_COUNT] = {nullptr, "pprops:logarithmic", "lv2:toggled"};

const char* UnitTermOf(std::string_view unit, double unitScale) {
    for (const UnitTerm& term : kUnitTerms)
        if (unit == term.unit && unitScale == term.unitScale) return term.term;
    return nullptr;
}

const char* UnitTermOf(const TremoloKindInfo& kind) { return UnitTermOf(kind.unit, kind.unitScale); }

// Turtle's string escapes for the table's words.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted.push_back('\\');
        quoted.push_back(c);
    }
    return quoted + '"';
}

void WritePortHead(std::ostream& out, const char* types, uint32_t index, const std::string& symbol,
                   std::string_view name, std::string_view comment) {
    out << "[\n\t\ta " << types << " ;\n"
        << "\t\tlv2:index " << index << " ;\n"
        << "\t\tlv2:symbol " << Quoted(symbol) << " ;\n"
        << "\t\tlv2:name " << Quoted(name) << " ;\n"
        << "\t\trdfs:comment " << Quoted(comment);
}

void WriteRange(std::ostream& out, double defaultValue, double minimum, double maximum) {
    out << " ;\n\t\tlv2:default " << Decimal(defaultValue) << " ;\n"
        << "\t\tlv2:minimum " << Decimal(minimum) << " ;\n"
        << "\t\tlv2:maximum " << Decimal(maximum);
}

void WriteControlPort(std::ostream& out, const PluginVariant& variant, uint32_t index,
                      const ParameterDescriptor& parameter) {
    const TremoloKindInfo& kind = parameter.kind();
    WritePortHead(out, "lv2:InputPort , lv2:ControlPort", index, SymbolOf(parameter), ControlName(variant, parameter),
                  ControlComment(variant, parameter));
    WriteRange(out, DefaultOf(parameter), kind.minimum, kind.maximum);
    if (const char* unit = UnitTermOf(kind)) out << " ;\n\t\tunits:unit " << unit;
    if (const char* property = kKindProperties[parameter.info->kind])
        out << " ;\n\t\tlv2:portProperty " << property;
    out << "\n\t]";
}

// A note value is a menu of the note values' names.
void WriteNoteValues(std::ostream& out) {
    out << " ;\n\t\tlv2:portProperty lv2:integer , lv2:enumeration";
    const char* separator = " ;\n\t\tlv2:scalePoint ";
    for (uint32_t i = 0; i < kNoteValueCount; ++i, separator = " , ")
        out << separator << "[ rdfs:label " << Quoted(kNoteValues[i].label) << " ; rdf:value " << i << " ]";
}

void WriteProcessorPort(std::ostream& out, const PluginVariant& variant, uint32_t i) {
    const ProcessorControl& control = kProcessorControls[variant.processorControls[i]];
    WritePortHead(out, "lv2:InputPort , lv2:ControlPort", ProcessorPortIndex(variant, i), control.symbol,
                  ProcessorControlName(variant, control), control.description);
    WriteRange(out, control.defaultValue, control.minimum, control.maximum);
    switch (control.kind) {
        case ProcessorControlKind::Switch: out << " ;\n\t\tlv2:portProperty lv2:toggled"; break;
        case ProcessorControlKind::NoteValue: WriteNoteValues(out); break;
        case ProcessorControlKind::Degrees: out << " ;\n\t\tunits:unit units:degree"; break;
    }
    out << "\n\t]";
}

void WriteEnabledPort(std::ostream& out, const PluginVariant& variant) {
    WritePortHead(out, "lv2:InputPort , lv2:ControlPort", EnabledPortIndex(variant), "enabled", "Enabled",
                  "Off: the input passes through unchanged; either way the sound fades over a few milliseconds");
    WriteRange(out, 1.0, 0.0, 1.0);
    out << " ;\n\t\tlv2:designation lv2:enabled ;\n\t\tlv2:portProperty lv2:toggled\n\t]";
}

void WriteTimelinePort(std::ostream& out, const PluginVariant& variant) {
    WritePortHead(out, "lv2:InputPort , atom:AtomPort", TimelinePortIndex(variant), "control", "Timeline",
                  "The host's transport: while it rolls, the oscillator follows the timeline's frame, and in "
                  "tempo sync its tempo, bar and beat");
    out << " ;\n\t\tatom:bufferType atom:Sequence ;\n\t\tatom:supports time:Position ;\n"
        << "\t\tlv2:designation lv2:control ;\n\t\tlv2:portProperty lv2:connectionOptional\n\t]";
}

void WritePositionPort(std::ostream& out, const PluginVariant& variant, DawOutput output) {
    const PositionOutput& position = kPositionOutputs[static_cast<uint32_t>(output)];
    WritePortHead(out, "lv2:OutputPort , lv2:ControlPort", PositionPortIndex(variant, output), position.symbol,
                  position.name, position.description);
    WriteRange(out, position.defaultValue, position.minimum, position.maximum);
    if (const char* unit = UnitTermOf(position.unit, 1.0)) out << " ;\n\t\tunits:unit " << unit;
    out << "\n\t]";
}

std::string GroupUri(const PluginVariant& variant, AudioDirection direction) {
    return std::string(variant.uri) + (direction == AudioDirection::Input ? ":in" : ":out");
}

constexpr const char* kChannelDesignations[2][2] = {{"pg:center", nullptr}, {"pg:left", "pg:right"}};

void WriteAudioPort(std::ostream& out, const PluginVariant& variant, AudioDirection direction, uint32_t channel) {
    const bool input = direction == AudioDirection::Input;
    WritePortHead(out, input ? "lv2:AudioPort , lv2:InputPort" : "lv2:AudioPort , lv2:OutputPort",
                  AudioPortIndex(variant, direction, channel), AudioSymbol(variant, direction, channel),
                  AudioName(variant, direction, channel), input ? "Audio to modulate" : "The modulated audio");
    out << " ;\n\t\tpg:group <" << GroupUri(variant, direction) << "> ;\n"
        << "\t\tlv2:designation " << kChannelDesignations[variant.channels - 1][channel] << "\n\t]";
}

void WritePorts(std::ostream& out, const PluginVariant& variant) {
    const char* separator = "\tlv2:port ";
    for (uint32_t port = 0; port < ControlPortCount(variant); ++port, separator = " , ") {
        out << separator;
        WriteControlPort(out, variant, port, kParameterTable[variant.controls[port]]);
    }
    for (AudioDirection direction : {AudioDirection::Input, AudioDirection::Output})
        for (uint32_t c = 0; c < variant.channels; ++c) {
            out << separator;
            WriteAudioPort(out, variant, direction, c);
        }
    out << separator;
    WriteEnabledPort(out, variant);
    out << separator;
    WriteTimelinePort(out, variant);
    for (uint32_t i = 0; i < variant.processorControls.size(); ++i) {
        out << separator;
        WriteProcessorPort(out, variant, i);
    }
    for (const DawOutput output : kDawOutputs) {
        out << separator;
        WritePositionPort(out, variant, output);
    }
    out << " .\n";
}

void WriteGroups(std::ostream& out, const PluginVariant& variant) {
    const char* kind = variant.channels == 1 ? "pg:MonoGroup" : "pg:StereoGroup";
    out << "\n<" << GroupUri(variant, AudioDirection::Input) << ">\n\ta pg:InputGroup , " << kind
        << " ;\n\tlv2:symbol \"in\" ;\n\trdfs:label \"Input\" .\n"
        << "\n<" << GroupUri(variant, AudioDirection::Output) << ">\n\ta pg:OutputGroup , " << kind
        << " ;\n\tlv2:symbol \"out\" ;\n\trdfs:label \"Output\" ;\n\tpg:source <"
        << GroupUri(variant, AudioDirection::Input) << "> .\n";
}

// Both plug-ins belong to one project, which names the maker.
void WriteProject(std::ostream& out, const EffectDescription& effect) {
    out << "<" << kProjectUri << ">\n"
        << "\ta doap:Project ;\n"
        << "\tdoap:name \"" << effect.name << "\" ;\n"
        << "\tdoap:maintainer [ foaf:name \"" << effect.vendor << "\" ] .\n";
}

// The window: an X11 UI that draws the effect from the controls and the
// outputs for it, and needs nothing of the plug-in's instance.
void WriteWindow(std::ostream& out, const PluginVariant& variant, const std::string& binary) {
    out << "\n<" << WindowUri(variant) << ">\n"
        << "\ta ui:X11UI ;\n"
        << "\tui:binary <" << binary << "> ;\n"
        << "\tlv2:requiredFeature urid:map , ui:idleInterface ;\n"
        << "\tlv2:optionalFeature ui:parent , ui:touch , opts:options ;\n"
        << "\tlv2:extensionData ui:idleInterface , ui:showInterface , opts:interface";
    for (const PositionOutput& position : kPositionOutputs)
        out << " ;\n\tui:portNotification [\n\t\tui:plugin <" << variant.uri << "> ;\n\t\tlv2:symbol "
            << Quoted(position.symbol) << " ;\n\t\tui:protocol ui:floatProtocol\n\t]";
    out << " .\n";
}

void WritePlugin(std::ostream& out, const PluginVariant& variant, const EffectDescription& effect,
                 const std::string* window) {
    out << "\n<" << variant.uri << ">\n"
        << "\ta lv2:Plugin , lv2:ModulatorPlugin ;\n"
        << "\tdoap:name \"" << effect.name << ' ' << variant.label << "\" ;\n"
        << "\trdfs:comment \"A tremolo: the volume swings between full and silent at the rate set, "
           "with a share of the unprocessed signal mixed in\" ;\n"
        << "\tlv2:project <" << kProjectUri << "> ;\n"
        << "\tdoap:license <" << kLicenseUri << "> ;\n"
        << "\tlv2:minorVersion " << TREMOLO_LV2_MINOR_VERSION << " ;\n"
        << "\tlv2:microVersion " << TREMOLO_LV2_MICRO_VERSION << " ;\n"
        << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
        << "\tpg:mainInput <" << GroupUri(variant, AudioDirection::Input) << "> ;\n"
        << "\tpg:mainOutput <" << GroupUri(variant, AudioDirection::Output) << "> ;\n";
    if (window != nullptr) out << "\tui:ui <" << WindowUri(variant) << "> ;\n";
    WritePorts(out, variant);
    WriteGroups(out, variant);
    if (window != nullptr) WriteWindow(out, variant, *window);
}

// "Deep stereo" -> "deep-stereo".
std::string Slug(const std::string& name) {
    std::string slug;
    for (const char c : name) slug.push_back(c == ' ' ? '-' : FoldAsciiCase(c));
    return slug;
}

std::string PresetUri(const PluginVariant& variant, const NamedPreset& preset) {
    return std::string(variant.uri) + ":preset:" + Slug(preset.name);
}

// A plug-in of one channel offers only the presets that mean the same there.
bool Offers(const PluginVariant& variant, const NamedPreset& preset) {
    return variant.channels == 2 || MeansTheSameInMono(preset);
}

void WriteManifest(std::ostream& out, const std::string& binary, const std::vector<NamedPreset>& presets) {
    out << kPrefixes;
    for (const PluginVariant& variant : kPluginVariants) {
        out << "<" << variant.uri << ">\n\ta lv2:Plugin ;\n\tlv2:binary <" << binary
            << "> ;\n\trdfs:seeAlso <tremolo.ttl> .\n\n";
        for (const NamedPreset& preset : presets)
            if (Offers(variant, preset))
                out << "<" << PresetUri(variant, preset) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <"
                    << variant.uri << "> ;\n\trdfs:seeAlso <presets.ttl> .\n\n";
    }
}

void WritePreset(std::ostream& out, const PluginVariant& variant, const NamedPreset& preset) {
    out << "<" << PresetUri(variant, preset) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << variant.uri
        << "> ;\n\trdfs:label " << Quoted(preset.name);
    const char* separator = " ;\n\tlv2:port ";
    for (const uint8_t row : variant.controls) {
        const ParameterDescriptor& parameter = kParameterTable[row];
        out << separator << "[\n\t\tlv2:symbol " << Quoted(SymbolOf(parameter)) << " ;\n\t\tpset:value "
            << Decimal(RecordValueOfStored(parameter, preset.values[row])) << "\n\t]";
        separator = " , ";
    }
    for (const uint8_t row : variant.processorControls)
        out << " , [\n\t\tlv2:symbol " << Quoted(kProcessorControls[row].symbol) << " ;\n\t\tpset:value "
            << Decimal(ProcessorControlValue(preset.options, row)) << "\n\t]";
    out << " .\n\n";
}

void WritePresets(std::ostream& out, const std::vector<NamedPreset>& presets) {
    out << kPrefixes;
    for (const PluginVariant& variant : kPluginVariants)
        for (const NamedPreset& preset : presets)
            if (Offers(variant, preset)) WritePreset(out, variant, preset);
}

// `windows` is empty or names one module for each variant.
void WriteDescription(std::ostream& out, const EffectDescription& effect, const std::vector<std::string>& windows) {
    out << kPrefixes;
    WriteProject(out, effect);
    for (std::size_t i = 0; i < std::size(kPluginVariants); ++i)
        WritePlugin(out, kPluginVariants[i], effect, windows.empty() ? nullptr : &windows[i]);
}

template <typename Writer>
bool WriteFile(const std::string& path, Writer write) {
    std::ofstream file(path, std::ios::binary);
    write(file);
    file.close();
    if (file) return true;
    std::cerr << "make-lv2-turtle: cannot write " << path << "\n";
    return false;
}

}  // namespace

std::vector<NamedPreset> PresetsIn(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    return ReadPresets(file);
}

int main(int argc, char** argv) {
    const auto windowCount = static_cast<std::size_t>(std::max(argc - 4, 0));
    if (argc < 4 || (windowCount != 0 && windowCount != std::size(kPluginVariants))) {
        std::cerr << "usage: make-lv2-turtle BUNDLE_FOLDER BINARY_FILE_NAME PRESETS.ini [WINDOW_BINARY...]\n";
        return 2;
    }
    const std::string folder = argv[1], binary = argv[2];
    const std::vector<std::string> windows(argv + 4, argv + argc);
    const EffectDescription effect = Describe();
    if (effect.name.empty()) {
        std::cerr << "make-lv2-turtle: the plug-in did not describe itself\n";
        return 1;
    }
    std::vector<NamedPreset> presets;
    try {
        presets = PresetsIn(argv[3]);
    } catch (const std::runtime_error& error) {
        std::cerr << "make-lv2-turtle: " << argv[3] << ": " << error.what() << "\n";
        return 1;
    }
    const bool written =
        WriteFile(folder + "/manifest.ttl", [&](std::ostream& out) { WriteManifest(out, binary, presets); }) &&
        WriteFile(folder + "/tremolo.ttl", [&](std::ostream& out) { WriteDescription(out, effect, windows); }) &&
        WriteFile(folder + "/presets.ttl", [&](std::ostream& out) { WritePresets(out, presets); });
    return written ? 0 : 1;
}
