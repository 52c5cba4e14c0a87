// The command line, parsed from two tables (commands and options) that also
// write the usage text, so a new option is one row in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/preset_parameters.h"
#include "host/preset_store.h"

enum class Command { Help, Version, Info, Process, PresetSave, PresetShow };

inline constexpr uint32_t kDefaultBlockFrames = 4096;
inline constexpr uint32_t kMaxBlockFrames = 1048576;
inline constexpr std::u16string_view kDefaultIniSection = u"Preset";

struct Options {
    Command command = Command::Help;
    std::string input;
    std::string output;
    std::string pluginPath;  // empty: the library beside the program
    uint32_t blockFrames = kDefaultBlockFrames;
    std::optional<int> outputMajorFormat;  // libsndfile's; empty: the input's
    // process and preset show read the preset here, preset save writes it.
    std::optional<PresetStore> preset;
    // preset save: where the values come from; empty: the defaults.
    std::optional<PresetStore> source;
    std::vector<ParameterSetting> settings;  // --set, in the order given
    bool dryRun = false;                     // process: IN copied to OUT without the plug-in
};

// The arguments after the program name. Throws UsageError on anything it
// does not understand.
Options ParseCommandLine(const std::vector<std::string_view>& arguments);

std::string UsageText();
