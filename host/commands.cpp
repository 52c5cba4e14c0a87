#include "host/commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "host/audio_file.h"
#include "host/effect_record.h"
#include "host/effect_stream.h"
#include "host/envelope_plot.h"
#include "host/file_identity.h"
#include "host/host_error.h"
#include "host/host_messages.h"
#include "host/picture_file.h"
#include "host/plugin_library.h"
#include "host/preset_store.h"
#include "host/progress_bar.h"
#include "host/pull_loop.h"
#include "host/staged_output.h"
#include "host/utf16_text.h"
#include "host/synced_rates.h"
#include "lv2/tempo_sync.h"
#include "tremolo_version.h"

namespace {

std::string PluginPath(const Options& options) {
    return options.pluginPath.empty() ? DefaultPluginPath() : options.pluginPath;
}

std::string VersionText(uint32_t version) {
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xFFFFu);
}

void PrintInfo(const Options& options) {
    const PluginLibrary plugin(PluginPath(options));
    PlugInInfoData info{};
    info.Size = sizeof info;
    if (plugin.entry().PlugInInfo(&info) != 1) throw HostError("the plug-in refused to describe itself");
    std::cout << "name:    " << Utf8FromUtf16(info.EffectName) << "\n"
              << "vendor:  " << Utf8FromUtf16(info.VendorName) << "\n"
              << "version: " << VersionText(info.Version) << "\n";
}

void RequireMonoOrStereo(const SoundFile& input, const std::string& path) {
    if (input.channels() < 1 || input.channels() > 2)
        throw HostError(path + " has " + std::to_string(input.channels()) +
                        " channels; only mono and stereo can be processed");
}

// The record of the store's preset with the --set values applied.
EffectRecord PresetRecord(const PluginEntryPoints& plugin, const std::optional<PresetStore>& store,
                          std::span<const ParameterSetting> settings) {
    return WithSettings(plugin, RecordFromPreset(plugin, store), settings);
}

void Warn(const Options& options, const std::string& message) {
    if (!options.quiet) std::fprintf(HostMessages(), "tremolo-host: warning: %s\n", message.c_str());
}

// Reading on past the end would give a shorter sound that nobody asked for.
void CheckComplete(const Options& options, const SoundFile& input, uint64_t framesRead) {
    if (!input.CutShort(framesRead)) return;
    const std::string what = input.Shortfall(framesRead);
    if (!options.acceptShort)
        throw HostError(what + "; it is cut short (--accept-short processes what is there)");
    Warn(options, what + "; processed what is there");
}

// A header that already says the data ends early is refused before any work.
void RefuseCutHeader(const Options& options, const SoundFile& input) {
    if (input.DataChunkCutShort() && !options.acceptShort)
        CheckComplete(options, input, static_cast<uint64_t>(input.info().frames));
}

constexpr double kPlotWindowSeconds = 0.01;  // follows the swing of rates up to a few tens of Hz

struct Meters {
    EnvelopeMeter input, output;
};

std::size_t RowOf(std::string_view key) {
    for (std::size_t i = 0; i < Parameters().size(); ++i)
        if (Parameters()[i].key == key) return i;
    throw HostError("the parameter table has no " + std::string(key));
}

int32_t StoredValue(const std::array<int32_t, TREMOLO_PARAMETER_COUNT>& stored, std::string_view key) {
    return stored[RowOf(key)];
}

double HundredthsValue(const std::array<int32_t, TREMOLO_PARAMETER_COUNT>& stored, std::string_view key) {
    const std::size_t row = RowOf(key);
    return HundredthsValue(Parameters()[row], stored[row]);
}

std::string PlotTitle(const Options& options, const std::array<int32_t, TREMOLO_PARAMETER_COUNT>& stored) {
    std::string title = options.input == "-" ? "standard input" : ShownUtf8(options.input);
    for (std::size_t i = 0; i < stored.size(); ++i)
        title += (i == 0 ? ": " : ", ") + std::string(Parameters()[i].key) + " " +
                 ReadableValueText(Parameters()[i], stored[i]);
    return title;
}

std::vector<OscillatorGain> Gains(const std::array<int32_t, TREMOLO_PARAMETER_COUNT>& stored, int channels) {
    const double dry = StoredValue(stored, "DisMain") != 0 ? 0.0 : HundredthsValue(stored, "DryOut");
    std::vector<OscillatorGain> gains;
    for (const auto& [rate, volume] : {std::pair{"LFrec", "VolL"}, std::pair{"RFrec", "VolR"}})
        gains.push_back({HundredthsValue(stored, rate), HundredthsValue(stored, volume), dry});
    gains.resize(static_cast<std::size_t>(channels));
    return gains;
}

std::string DrawPlot(const Options& options, const SoundFile& input, const Meters& meters, uint64_t frames,
                     const std::array<int32_t, TREMOLO_PARAMETER_COUNT>& stored) {
    const PlotData data{PlotTitle(options, stored), double(input.info().samplerate), frames,
                        meters.input.Points(), meters.output.Points(), meters.input.windowFrames(),
                        Gains(stored, input.channels())};
    return EnvelopePlotPng(data);
}

// The picture never takes the place of a file that the run reads or writes.
void RefusePictureOverRunFiles(const Options& options) {
    const std::optional<FileIdentity> picture = IdentityOf(options.plotPath);
    const auto storeFile = [](const PresetStore& store) {
        return std::visit([](const auto& preset) { return preset.file; }, store);
    };
    const std::pair<const char*, std::optional<FileIdentity>> runFiles[] = {
        {"the input file", options.input == "-" ? IdentityOf(STDIN_FILENO) : IdentityOf(options.input)},
        {"the output file", options.output == "-" ? IdentityOf(STDOUT_FILENO) : IdentityOf(options.output)},
        {"the preset file", options.preset ? IdentityOf(storeFile(*options.preset)) : std::nullopt},
    };
    for (const auto& [role, file] : runFiles)
        if (NameOneFile(picture, file))
            throw HostError(options.plotPath + " is " + role + "; choose another name for the picture");
}

std::optional<PictureFile> OpenPicture(const Options& options) {
    if (options.plotPath.empty()) return std::nullopt;
    RefusePictureOverRunFiles(options);
    return std::optional<PictureFile>(std::in_place, options.plotPath);
}

void WritePicture(std::optional<PictureFile>& picture, const std::string& png) {
    if (picture) picture->Write(png);
}

// The whole input through the effect, or without it for a dry run; the
// picture, drawn when one is asked for.
std::string RunThrough(const Options& options, SoundFile& input, SoundFile& output) {
    PullLoop loop(input, output, options.blockFrames, !options.dryRun);
    ProgressBar progress(input.info().frames, input.info().samplerate, !options.quiet);
    if (options.dryRun) {
        loop.Run(nullptr, progress);
        CheckComplete(options, input, loop.FramesRead());
        return {};
    }
    const auto window =
        std::max<std::size_t>(1, static_cast<std::size_t>(input.info().samplerate * kPlotWindowSeconds));
    std::optional<Meters> meters;  // a meter takes the memory of its picture at once
    if (!options.plotPath.empty()) {
        const auto channels = static_cast<std::size_t>(input.channels());
        meters.emplace(Meters{EnvelopeMeter{channels, window}, EnvelopeMeter{channels, window}});
        loop.Measure(meters->input, meters->output);
    }
    const PluginLibrary plugin(PluginPath(options));
    EffectRecord record = PresetRecord(plugin.entry(), options.preset, options.settings);
    if (options.beatsPerMinute)
        SyncRatesToTempo(*record, *options.beatsPerMinute,
                         options.notes.value_or(std::array<uint32_t, 2>{kQuarterNote, kQuarterNote}));
    std::optional<std::array<int32_t, TREMOLO_PARAMETER_COUNT>> stored;
    if (!options.plotPath.empty()) stored = StoredValues(plugin.entry(), *record);
    {
        EffectStream effect(plugin.entry(), std::move(record), static_cast<uint16_t>(input.channels()),
                            static_cast<uint32_t>(input.info().samplerate), &PullLoop::CallBack, &loop);
        loop.Run(&effect, progress);
    }
    CheckComplete(options, input, loop.FramesRead());
    return meters ? DrawPlot(options, input, *meters, loop.FramesRead(), *stored) : std::string();
}

bool IsPipe(int fd) { return lseek(fd, 0, SEEK_CUR) < 0; }

EncoderSetting EncoderSettingFor(const Options& options, const SF_INFO& format) {
    if (options.encoder) return *options.encoder;
    const FileType* type = FileTypeOfFormat(format.format);
    return type != nullptr ? DefaultEncoderSetting(*type) : EncoderSetting{};
}

// With the input's tags and the encoder's setting, before any frame.
SoundFile OpenOutput(const Options& options, const SoundFile& input, int fd, const SF_INFO& format,
                     const std::string& name) {
    SoundFile output = SoundFile::OpenForWriting(fd, format, name);
    output.CopyTags(input);
    output.SetEncoder(EncoderSettingFor(options, format));
    return output;
}

// As loud a warning as the clipping is: how many samples, and by how much.
void ReportClipping(const Options& options, const SoundFile& output) {
    const Clipping& clipping = output.clipping();
    if (clipping.samples == 0) return;
    char peak[32];
    std::snprintf(peak, sizeof peak, "%+.2f", 20.0 * std::log10(clipping.peak));
    Warn(options, output.name() + ": " + std::to_string(clipping.samples) + " samples clipped at full scale (peak " +
                      peak + " dBFS); lower VolL, VolR or DryOut, or write a float format");
}

// Appended to, a file keeps what it held before the header, and the header's
// rewrite at the end lands after the audio.
void RefuseAppendingOutput(const Options& options) {
    if (options.output != "-" || IsPipe(STDOUT_FILENO)) return;
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0 && (flags & O_APPEND) != 0)
        throw HostError("standard output is opened for appending (>>), which would leave no sound file; write it "
                        "with > or name OUT");
}

void WriteToStandardOutput(const Options& options, SoundFile& input, const SF_INFO& format,
                           std::optional<PictureFile>& picture) {
    const FileType* type = FileTypeOfFormat(format.format);
    if (IsPipe(STDOUT_FILENO) && (type == nullptr || !type->streams))
        throw HostError("cannot write " + std::string(type != nullptr ? type->name : "this file type") +
                        " to a pipe, which cannot seek back to its header; choose --format " +
                        StreamingFileTypeNames());
    SoundFile output = OpenOutput(options, input, STDOUT_FILENO, format, "standard output");
    const std::string png = RunThrough(options, input, output);
    output.Close();
    ReportClipping(options, output);
    WritePicture(picture, png);
}

void ProcessFile(const Options& options) {
    RefuseAppendingOutput(options);
    // The MP3 decoder prints its notes from the open on; other decoders
    // print nothing, and the rest of the run keeps standard error as it is.
    std::optional<LibraryMessagesSilenced> silenced(std::in_place);
    SoundFile input = SoundFile::OpenForReading(options.input, options.pipeLimitBytes);
    if ((input.info().format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG) silenced.reset();
    RequireMonoOrStereo(input, input.name());
    RefuseCutHeader(options, input);
    if (options.input != "-" && options.output != "-") RefuseSameFile(options.input, options.output);
    const SF_INFO outputFormat = OutputFormat(input.info(), options.outputType);
    if (options.encoder)
        CheckEncoderSetting(outputFormat, *options.encoder, EncoderOptionName(options.encoder->control));
    std::optional<PictureFile> picture = OpenPicture(options);
    if (options.output == "-") return WriteToStandardOutput(options, input, outputFormat, picture);
    std::string png;
    {
        StagedOutput staged(options.output);
        SoundFile output = OpenOutput(options, input, staged.fd(), outputFormat, options.output);
        png = RunThrough(options, input, output);
        output.Close();
        staged.Commit();
        ReportClipping(options, output);
    }
    WritePicture(picture, png);
}

// --set edits what is stored under the name; a new preset, or one saved
// with --from-defaults, starts from the defaults.
std::optional<PresetStore> SaveSource(const Options& options) {
    if (options.source) return options.source;
    if (options.fromDefaults || !PresetExists(*options.preset)) return std::nullopt;
    return options.preset;
}

void WritePreset(const Options& options) {
    const PluginLibrary plugin(PluginPath(options));
    const EffectRecord record = PresetRecord(plugin.entry(), SaveSource(options), options.settings);
    SaveRecordAsPreset(plugin.entry(), *options.preset, *record);
}

using TextTable = std::vector<std::vector<std::string>>;

// Columns as wide as their widest cell, two blanks apart; the first row is
// the header.
void PrintTable(const TextTable& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths.resize(std::max(widths.size(), row.size()));
            widths[c] = std::max(widths[c], row[c].size());
        }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c] + std::string(widths[c] - row[c].size() + 2, ' ') : row[c];
        std::cout << line << "\n";
    }
}

// Read back as the plug-in saves them, never from the record's memory.
void ShowPreset(const Options& options) {
    const PluginLibrary plugin(PluginPath(options));
    const EffectRecord record = PresetRecord(plugin.entry(), options.preset, options.settings);
    const auto stored = StoredValues(plugin.entry(), *record);
    TextTable rows{{"key", "stored", "value", "reads", "label"}};
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const ParameterInfo& parameter = Parameters()[i];
        rows.push_back({parameter.key, std::to_string(stored[i]), RecordValueText(parameter, stored[i]),
                        ReadableValueText(parameter, stored[i]), parameter.label});
    }
    PrintTable(rows);
}

void ListPresets(const Options& options) {
    const PluginLibrary plugin(PluginPath(options));
    TextTable rows{{"preset"}};
    for (const ParameterInfo& parameter : Parameters()) rows.front().push_back(parameter.key);
    for (const ListedPreset& preset : PresetsInFile(plugin.entry(), options.input)) {
        const auto stored = StoredValues(plugin.entry(), *preset.record);
        rows.push_back({preset.name});
        for (std::size_t i = 0; i < stored.size(); ++i)
            rows.back().push_back(ReadableValueText(Parameters()[i], stored[i]));
    }
    PrintTable(rows);
}

}  // namespace

void RunCommand(const Options& options) {
    switch (options.command) {
        case Command::Help:
            std::cout << UsageText();
            break;
        case Command::Version:
            std::cout << "tremolo-host " TREMOLO_VERSION "\n";
            break;
        case Command::Info:
            PrintInfo(options);
            break;
        case Command::Process:
            ProcessFile(options);
            break;
        case Command::PresetSave:
            WritePreset(options);
            break;
        case Command::PresetShow:
            ShowPreset(options);
            break;
        case Command::PresetList:
            ListPresets(options);
            break;
    }
    std::cout.flush();
    if (!std::cout) throw HostError("cannot write to standard output");
}
