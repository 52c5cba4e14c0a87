// Saves COUNT presets with the default values through the plug-in's
// SavePreset, into sections named WRITER.0 to WRITER.(COUNT-1) of FILE.
//   preset_saver FILE WRITER COUNT     exits 1 when a save is refused
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/test_host.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: preset_saver FILE WRITER COUNT\n");
        return 2;
    }
    const std::u16string file = PluginPath(argv[1]);
    const Record record = NewDefaultRecord();
    int refused = 0;
    for (int i = 0; i < std::atoi(argv[3]); ++i) {
        const std::string section = std::string(argv[2]) + "." + std::to_string(i);
        const std::u16string name(section.begin(), section.end());
        refused += Plugin().SavePreset(AsPluginText(file), AsPluginText(name), nullptr, record.get()) != 1;
    }
    return refused == 0 ? 0 : 1;
}
