// The bundled presets as the DAW plug-ins' programs, written at build time
// from the presets' INI file by make-daw-programs.
#pragma once

#include <cstdint>

#include "lv2/lv2_ports.h"

struct BundledProgram {
    const char* name;
    StoredValues values;
    ProcessorOptions options;
    bool meansTheSameInMono;  // a plug-in of one channel offers only these
};

#include "tremolo_programs.inc"

constexpr bool Offers(const PluginVariant& variant, const BundledProgram& program) {
    return variant.channels == 2 || program.meansTheSameInMono;
}

constexpr uint32_t ProgramCount(const PluginVariant& variant) {
    uint32_t count = 0;
    for (const BundledProgram& program : kBundledPrograms) count += Offers(variant, program);
    return count;
}

// The variant's `index`-th program.
constexpr const BundledProgram& ProgramAt(const PluginVariant& variant, uint32_t index) {
    for (const BundledProgram& program : kBundledPrograms)
        if (Offers(variant, program) && index-- == 0) return program;
    return kBundledPrograms[0];
}
