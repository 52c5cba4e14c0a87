// The command line, parsed from two tables (commands and options) that also
// write the usage text, so a new option is one row in one place.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/audio_file.h"
#include "host/preset_parameters.h"
#include "host/preset_store.h"

enum class Command { Help, Version, Info, Process, PresetSave, PresetShow, PresetList };

inline constexpr uint32_t kDefaultBlockFrames = 4096;
inline constexpr uint32_t kMaxBlockFrames = 1048576;
inline constexpr std::u16string_view kDefaultIniSection = u"Preset";
inline constexpr uint32_t kMaxPipeLimitMiB = 1048576;

struct Options {
    Command command = Command::Help;
    std::string input;
    std::string output;
    // process --output-dir: every input, and its output in that folder.
    std::vector<std::string> inputs, outputs;
    std::string outputDir;
    unsigned jobs = 0;  // --jobs; 0: one per processor
    std::string pluginPath;  // empty: the library beside the program
    uint32_t blockFrames = kDefaultBlockFrames;
    // --format, else OUT's extension; null: the input's type.
    const FileType* outputType = nullptr;
    // process and preset show read the preset here, preset save writes it.
    std::optional<PresetStore> preset;
    // preset save: where the values come from; empty: the defaults.
    std::optional<PresetStore> source;
    // preset save without a --from store: start from the defaults rather
    // than from the preset already stored under the name.
    bool fromDefaults = false;
    std::vector<ParameterSetting> settings;  // --set, in the order given
    bool dryRun = false;                     // process: IN copied to OUT without the plug-in
    bool acceptShort = false;                // process: an input shorter than announced, with a warning
    bool quiet = false;                      // no progress line and no warnings
    std::string plotPath;                    // process: the picture of the envelopes; empty: none
    // --plot-range: the seconds the picture spans; the end may be infinity
    // (to the input's end).
    std::optional<std::pair<double, double>> plotRange;
    // process --bpm: the rates tied to this tempo in 4/4 from the first bar,
    // one cycle per note value (indices into kNoteValues, left and right).
    std::optional<double> beatsPerMinute;
    std::optional<std::array<uint32_t, 2>> notes;
    uint64_t pipeLimitBytes = uint64_t{kDefaultPipeLimitMiB} << 20;  // process: the most of a piped IN kept
    // process --bitrate, --quality or --compression; empty: the type's default.
    std::optional<EncoderSetting> encoder;
};

// "--bitrate" and the other options that set an encoder control.
std::string EncoderOptionName(EncoderControl control);

// The arguments after the program name. Throws UsageError on anything it
// does not understand.
Options ParseCommandLine(const std::vector<std::string_view>& arguments);

std::string UsageText();
