/*
 * Turns the bytes of an INI file into one NamedPreset per section. ReadPresets takes in the whole
 * stream, decodes it and parses it once; PresetOf then starts each section from the defaults and
 * overwrites them with what its keys give.
 */
#include "lv2/preset_file.h"

#include <cstdint>
#include <iterator>
#include <string_view>

#include "text/ini_document.h"
#include "text/ini_text.h"
#include "text/ini_values.h"
#include "text/utf_codec.h"

namespace {

using tremolo::text::IniDocument;
using tremolo::text::ProfileInt;

// As the plug-in reads a preset: each key found by the document, its number
// read as the profile functions read it, the default where it is missing.
NamedPreset PresetOf(const IniDocument& document, std::u16string_view section) {
    // The name is converted into a string of its own, so a preset does not depend on the document
    // once that is gone.
    NamedPreset preset{tremolo::text::Utf16ToUtf8(section), DefaultStoredValues(), ProcessorOptions{}};
    for (std::size_t row = 0; row < kParameterCount; ++row)
        preset.values[row] =
            ProfileInt(document.Find(section, kParameterTable[row].key), static_cast<int32_t>(preset.values[row]));
    for (uint32_t row = 0; row < kProcessorControlCount; ++row) {
        const std::u16string key = tremolo::text::Utf8ToUtf16(kProcessorControls[row].symbol);
        // Only a key that is present gets here; the fallback of 0 would otherwise replace a
        // default such as the quarter note's index 7.
        if (const auto value = document.Find(section, key))
            SetProcessorControl(preset.options, row, static_cast<int32_t>(ProfileInt(value, 0)));
    }
    return preset;
}

}  // namespace

bool MeansTheSameInMono(const NamedPreset& preset) {
    const StoredValues& v = preset.values;
    const auto same = [&v](const char16_t* left, const char16_t* right) {
        // Both indices start at row 0, so a key the table does not hold would be compared as that
        // row: the names below must be spelt as in kParameterTable.
        std::size_t l = 0, r = 0;
        for (std::size_t row = 0; row < kParameterCount; ++row) {
            if (std::u16string_view(kParameterTable[row].key) == left) l = row;
            if (std::u16string_view(kParameterTable[row].key) == right) r = row;
        }
        return v[l] == v[r];
    };
    // Notes and phase count even in a preset that leaves Sync off.
    return same(u"VolL", u"VolR") && same(u"LFrec", u"RFrec") && same(u"InvertL", u"InvertR") &&
           preset.options.notes[0] == preset.options.notes[1] && preset.options.phaseDegrees == 0.0;
}

std::vector<NamedPreset> ReadPresets(std::istream& in) {
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const IniDocument document(tremolo::text::DecodeIniFile(bytes).text);
    std::vector<NamedPreset> presets;
    for (const std::u16string_view section : document.SectionNames()) presets.push_back(PresetOf(document, section));
    return presets;
}
