#include "lv2/preset_file.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "lv2/lv2_ports.h"

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

int64_t NumberOf(const std::string& text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) throw std::runtime_error("not a number: " + text);
    return value;
}

void ReadValue(const std::string& line, std::vector<NamedPreset>& presets) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || presets.empty()) throw std::runtime_error("cannot read: " + line);
    const std::string key = Trimmed(line.substr(0, equals));
    const int64_t value = NumberOf(Trimmed(line.substr(equals + 1)));
    for (std::size_t row = 0; row < kParameterCount; ++row)
        if (SymbolOf(kParameterTable[row]) == key) {
            presets.back().values[row] = static_cast<uint32_t>(value);
            return;
        }
    for (uint32_t row = 0; row < kProcessorControlCount; ++row)
        if (key == kProcessorControls[row].symbol) {
            SetProcessorControl(presets.back().options, row, static_cast<double>(value));
            return;
        }
    throw std::runtime_error("unknown key " + key);
}

}  // namespace

bool MeansTheSameInMono(const NamedPreset& preset) {
    const StoredValues& v = preset.values;
    const auto same = [&v](const char16_t* left, const char16_t* right) {
        std::size_t l = 0, r = 0;
        for (std::size_t row = 0; row < kParameterCount; ++row) {
            if (std::u16string_view(kParameterTable[row].key) == left) l = row;
            if (std::u16string_view(kParameterTable[row].key) == right) r = row;
        }
        return v[l] == v[r];
    };
    return same(u"VolL", u"VolR") && same(u"LFrec", u"RFrec") && same(u"InvertL", u"InvertR") &&
           preset.options.notes[0] == preset.options.notes[1] && preset.options.phaseDegrees == 0.0;
}

std::vector<NamedPreset> ReadPresets(std::istream& in) {
    std::vector<NamedPreset> presets;
    for (std::string raw; std::getline(in, raw);) {
        const std::string line = Trimmed(raw);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']')
            presets.push_back({line.substr(1, line.size() - 2), DefaultStoredValues(), ProcessorOptions{}});
        else
            ReadValue(line, presets);
    }
    return presets;
}
