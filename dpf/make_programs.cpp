// Writes the bundled presets' INI file as a C++ table of programs, through
// the reader that describes them to LV2 hosts, so that every format offers
// the same presets.
//   make-daw-programs PRESETS.ini OUTPUT.inc
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lv2/preset_file.h"

namespace {

// A C++ string literal of any bytes.
std::string Literal(const std::string& text) {
    std::string literal = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            literal += static_cast<char>(c);
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            literal += octal;
        }
    }
    return literal + '"';
}

void WriteProgram(std::ostream& out, const NamedPreset& preset) {
    out << "    {" << Literal(preset.name) << ", {";
    for (std::size_t row = 0; row < preset.values.size(); ++row) out << (row ? ", " : "") << preset.values[row] << "u";
    const ProcessorOptions& options = preset.options;
    char phase[32];
    std::snprintf(phase, sizeof phase, "%a", options.phaseDegrees);
    out << "}, {" << (options.sync ? "true" : "false") << ", {" << options.notes[0] << "u, " << options.notes[1]
        << "u}, " << phase << "}, " << (MeansTheSameInMono(preset) ? "true" : "false") << "},\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make-daw-programs PRESETS.ini OUTPUT.inc\n";
        return 2;
    }
    std::vector<NamedPreset> presets;
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error("cannot read it");
        presets = ReadPresets(in);
    } catch (const std::runtime_error& error) {
        std::cerr << "make-daw-programs: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    if (presets.empty()) {
        std::cerr << "make-daw-programs: " << argv[1] << " holds no preset\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "// Generated from the bundled presets by make-daw-programs; do not edit.\n"
        << "inline constexpr BundledProgram kBundledPrograms[] = {\n";
    for (const NamedPreset& preset : presets) WriteProgram(out, preset);
    out << "};\n";
    out.close();
    if (out) return 0;
    std::cerr << "make-daw-programs: cannot write " << argv[2] << "\n";
    return 1;
}
