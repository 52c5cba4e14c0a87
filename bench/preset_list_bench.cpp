// preset list over files of 1 000 to 16 000 presets, in each store: the
// time per preset must stay flat (the fitted O(N) line and its RMS),
// where reading the whole file again for each preset made it grow with N.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/plugin_library.h"
#include "host/preset_store.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKeys[] = {"DryOut", "VolL", "VolR", "LFrec", "RFrec", "InvertL", "InvertR", "DisMain", "LockCh"};

std::string IniFile(int presets) {
    std::string text;
    for (int i = 0; i < presets; ++i) {
        text += "[Preset " + std::to_string(i) + "]\r\n";
        for (const char* key : kKeys) text += std::string(key) + "=" + std::to_string(i % 100) + "\r\n";
    }
    return text;
}

std::string RegistryFile(int presets) {
    std::u16string text = u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n";
    const auto append = [&text](const std::string& ascii) { text.append(ascii.begin(), ascii.end()); };
    for (int i = 0; i < presets; ++i) {
        append("[HKEY_CURRENT_USER\\Software\\Tremolo\\Presets\\Preset " + std::to_string(i) + "]\r\n");
        for (const char* key : kKeys) append("\"" + std::string(key) + "\"=dword:00000032\r\n");
        append("\r\n");
    }
    std::string bytes;
    for (const char16_t unit : text) bytes += {char(unit & 0xFF), char(unit >> 8)};
    return bytes;
}

std::string XmlFile(int presets) {
    std::string text = "<presets>\n";
    for (int i = 0; i < presets; ++i) {
        text += "  <preset name=\"Preset " + std::to_string(i) + "\">";
        for (const char* key : kKeys) text += "<" + std::string(key) + " Value=\"50\"/>";
        text += "</preset>\n";
    }
    return text + "</presets>\n";
}

// A file with state.range(0) presets, made by `make` and named by
// `extension`, listed whole each time through the plug-in beside this
// program.
void BM_PresetList(benchmark::State& state, const char* extension, std::string (*make)(int presets)) {
    const int presets = int(state.range(0));
    const fs::path file = fs::temp_directory_path() / ("tremolo-bench-" + std::to_string(getpid()) + "." + extension);
    std::ofstream(file, std::ios::binary) << make(presets);
    const PluginLibrary plugin(DefaultPluginPath());
    for (auto _ : state) benchmark::DoNotOptimize(PresetsInFile(plugin.entry(), file.string()).size());
    fs::remove(file);
    state.SetComplexityN(presets);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("presets")->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000);
    benchmark->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
BENCHMARK_CAPTURE(BM_PresetList, ini, "ini", IniFile)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_PresetList, registry, "reg", RegistryFile)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_PresetList, xml, "xml", XmlFile)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
