#include "lv2/preset_file.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "lv2/lv2_ports.h"

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::size_t RowOf(const std::string& key) {
    for (std::size_t row = 0; row < kParameterCount; ++row)
        if (SymbolOf(kParameterTable[row]) == key) return row;
    throw std::runtime_error("unknown key " + key);
}

uint32_t StoredOf(const std::string& text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) throw std::runtime_error("not a number: " + text);
    return static_cast<uint32_t>(value);
}

void ReadValue(const std::string& line, std::vector<NamedPreset>& presets) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || presets.empty()) throw std::runtime_error("cannot read: " + line);
    presets.back().values[RowOf(Trimmed(line.substr(0, equals)))] = StoredOf(Trimmed(line.substr(equals + 1)));
}

}  // namespace

std::vector<NamedPreset> ReadPresets(std::istream& in) {
    std::vector<NamedPreset> presets;
    for (std::string raw; std::getline(in, raw);) {
        const std::string line = Trimmed(raw);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']')
            presets.push_back({line.substr(1, line.size() - 2), DefaultStoredValues()});
        else
            ReadValue(line, presets);
    }
    return presets;
}
