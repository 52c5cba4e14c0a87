// Writes the bundle's manifest.ttl and tremolo.ttl from the parameter table
// and the plug-in's own description, so that they cannot drift from either.
//   make-lv2-turtle BUNDLE_FOLDER BINARY_FILE_NAME
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "lv2/lv2_ports.h"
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

const char kPrefixes[] =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n\n";

void WriteKindProperties(std::ostream& out, ControlKind kind) {
    switch (kind) {
        case ControlKind::Share:
            out << "\t\tunits:unit units:coef ;\n";
            break;
        case ControlKind::Frequency:
            out << "\t\tunits:unit units:hz ;\n\t\tlv2:portProperty pprops:logarithmic ;\n";
            break;
        case ControlKind::Toggle:
            out << "\t\tlv2:portProperty lv2:toggled ;\n";
            break;
    }
}

void WriteControlPort(std::ostream& out, uint32_t index, const ParameterDescriptor& parameter) {
    const ControlKind kind = KindOf(parameter);
    const ControlRange range = RangeOf(kind);
    const std::string symbol = SymbolOf(parameter);
    out << "[\n\t\ta lv2:InputPort , lv2:ControlPort ;\n"
        << "\t\tlv2:index " << index << " ;\n"
        << "\t\tlv2:symbol \"" << symbol << "\" ;\n"
        << "\t\tlv2:default " << Decimal(DefaultOf(parameter)) << " ;\n"
        << "\t\tlv2:minimum " << Decimal(range.minimum) << " ;\n"
        << "\t\tlv2:maximum " << Decimal(range.maximum) << " ;\n";
    WriteKindProperties(out, kind);
    out << "\t\tlv2:name \"" << symbol << "\"\n\t]";
}

void WriteAudioPort(std::ostream& out, const PluginVariant& variant, AudioDirection direction, uint32_t channel) {
    out << "[\n\t\ta lv2:AudioPort , " << (direction == AudioDirection::Input ? "lv2:InputPort" : "lv2:OutputPort")
        << " ;\n"
        << "\t\tlv2:index " << AudioPortIndex(variant, direction, channel) << " ;\n"
        << "\t\tlv2:symbol \"" << AudioSymbol(variant, direction, channel) << "\" ;\n"
        << "\t\tlv2:name \"" << AudioName(variant, direction, channel) << "\"\n\t]";
}

void WritePorts(std::ostream& out, const PluginVariant& variant) {
    const char* separator = "\tlv2:port ";
    for (uint32_t i = 0; i < kControlPorts; ++i, separator = " , ") {
        out << separator;
        WriteControlPort(out, i, kParameterTable[i]);
    }
    for (AudioDirection direction : {AudioDirection::Input, AudioDirection::Output})
        for (uint32_t c = 0; c < variant.channels; ++c) {
            out << separator;
            WriteAudioPort(out, variant, direction, c);
        }
    out << " .\n";
}

// Both plug-ins belong to one project, which names the maker.
void WriteProject(std::ostream& out, const EffectDescription& effect) {
    out << "<" << kProjectUri << ">\n"
        << "\ta doap:Project ;\n"
        << "\tdoap:name \"" << effect.name << "\" ;\n"
        << "\tdoap:maintainer [ foaf:name \"" << effect.vendor << "\" ] .\n";
}

void WritePlugin(std::ostream& out, const PluginVariant& variant, const EffectDescription& effect) {
    out << "\n<" << variant.uri << ">\n"
        << "\ta lv2:Plugin , lv2:ModulatorPlugin ;\n"
        << "\tdoap:name \"" << effect.name << ' ' << variant.label << "\" ;\n"
        << "\tlv2:project <" << kProjectUri << "> ;\n"
        << "\tlv2:minorVersion " << TREMOLO_VERSION_MINOR << " ;\n"
        << "\tlv2:microVersion " << TREMOLO_VERSION_PATCH << " ;\n"
        << "\tlv2:optionalFeature lv2:hardRTCapable ;\n";
    WritePorts(out, variant);
}

void WriteManifest(std::ostream& out, const std::string& binary) {
    out << kPrefixes;
    for (const PluginVariant& variant : kPluginVariants)
        out << "<" << variant.uri << ">\n\ta lv2:Plugin ;\n\tlv2:binary <" << binary
            << "> ;\n\trdfs:seeAlso <tremolo.ttl> .\n\n";
}

void WriteDescription(std::ostream& out, const EffectDescription& effect) {
    out << kPrefixes;
    WriteProject(out, effect);
    for (const PluginVariant& variant : kPluginVariants) WritePlugin(out, variant, effect);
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

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make-lv2-turtle BUNDLE_FOLDER BINARY_FILE_NAME\n";
        return 2;
    }
    const std::string folder = argv[1], binary = argv[2];
    const EffectDescription effect = Describe();
    if (effect.name.empty()) {
        std::cerr << "make-lv2-turtle: the plug-in did not describe itself\n";
        return 1;
    }
    const bool written = WriteFile(folder + "/manifest.ttl", [&](std::ostream& out) { WriteManifest(out, binary); }) &&
                         WriteFile(folder + "/tremolo.ttl", [&](std::ostream& out) { WriteDescription(out, effect); });
    return written ? 0 : 1;
}
