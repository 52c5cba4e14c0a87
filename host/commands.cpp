#include "host/commands.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "dsp/oscillator.h"
#include "host/audio_file.h"
#include "host/batch_runner.h"
#include "host/effect_record.h"
#include "host/effect_stream.h"
#include "host/envelope_plot.h"
#include "host/file_identity.h"
#include "host/host_error.h"
#include "host/host_messages.h"
#include "host/interrupt_cleanup.h"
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

// One whole line of the host's own on standard error.
void ReportLine(const std::string& message) { std::fprintf(HostMessages(), "tremolo-host: %s\n", message.c_str()); }

void Warn(const Options& options, const std::string& message) {
    if (!options.quiet) ReportLine("warning: " + message);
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

uint32_t StoredValue(const StoredValues& stored, std::string_view key) {
    return stored[RowOf(key)];
}

double HundredthsValue(const StoredValues& stored, std::string_view key) {
    const std::size_t row = RowOf(key);
    return HundredthsValue(Parameters()[row], stored[row]);
}

// The input's file name, without its folders, which a long path would
// crowd out of the title.
std::string PlotSource(const Options& options) {
    if (options.input == "-") return "standard input";
    return ShownUtf8(std::filesystem::path(options.input).filename().string());
}

std::vector<std::string> PlotParameters(const StoredValues& stored) {
    std::vector<std::string> parameters;
    for (std::size_t i = 0; i < stored.size(); ++i)
        parameters.push_back(std::string(Parameters()[i].key) + " " + ReadableValueText(Parameters()[i], stored[i]));
    return parameters;
}

// The frames --plot-range spans, within the input's.
struct PlotFrames {
    uint64_t first, end;
};

PlotFrames PlotFramesOf(const Options& options, int sampleRate) {
    if (!options.plotRange) return {0, std::numeric_limits<uint64_t>::max()};
    const auto frameAt = [sampleRate](double seconds) {
        return std::isinf(seconds) ? std::numeric_limits<uint64_t>::max()
                                   : static_cast<uint64_t>(std::llround(seconds * sampleRate));
    };
    return {frameAt(options.plotRange->first), frameAt(options.plotRange->second)};
}

// A range that starts past the input's end would draw nothing.
void RefusePlotRangePastTheEnd(const Options& options, const SoundFile& input) {
    if (!options.plotRange) return;
    const double seconds = double(input.info().frames) / input.info().samplerate;
    if (options.plotRange->first >= seconds)
        throw HostError("--plot-range starts at " + std::to_string(options.plotRange->first) + " s, past the end of " +
                        input.name() + " (" + std::to_string(seconds) + " s)");
}

std::vector<OscillatorGain> Gains(const StoredValues& stored, int channels) {
    const double dry = DryMuted(StoredValue(stored, "DisMain")) ? 0.0 : HundredthsValue(stored, "DryOut");
    std::vector<OscillatorGain> gains;
    for (const auto& [rate, volume] : {std::pair{"LFrec", "VolL"}, std::pair{"RFrec", "VolR"}})
        gains.push_back({HundredthsValue(stored, rate), HundredthsValue(stored, volume), dry});
    gains.resize(static_cast<std::size_t>(channels));
    return gains;
}

std::string DrawPlot(const Options& options, const SoundFile& input, const Meters& meters, uint64_t frames,
                     const StoredValues& stored) {
    const int rate = input.info().samplerate;
    const PlotFrames range = PlotFramesOf(options, rate);
    const uint64_t first = std::min(range.first, frames), end = std::min(range.end, frames);
    const PlotData data{PlotSource(options),
                        PlotParameters(stored),
                        double(rate),
                        double(first) / rate,
                        static_cast<std::size_t>(end - first),
                        meters.input.Points(),
                        meters.output.Points(),
                        meters.input.windowFrames(),
                        Gains(stored, input.channels())};
    return EnvelopePlot(data, *PictureTypeOfName(options.plotPath));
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

// What the files of a batch share: the plug-in, loaded once, whose exports
// that make and read records are called one file at a time (each file may
// read the preset file through it), and the one progress line.
struct BatchShare {
    const PluginEntryPoints* plugin;  // null for a dry run
    std::mutex records;
    ProgressBar& progress;
};

// The record of the run, the preset's with --set and --bpm applied, and
// its stored values when a picture needs them.
struct RunRecord {
    EffectRecord record;
    std::optional<StoredValues> stored;
};

RunRecord MakeRunRecord(const Options& options, const PluginEntryPoints& plugin) {
    RunRecord run{PresetRecord(plugin, options.preset, options.settings), std::nullopt};
    if (options.beatsPerMinute)
        SyncRatesToTempo(*run.record, *options.beatsPerMinute,
                         options.notes.value_or(std::array<uint32_t, 2>{kQuarterNote, kQuarterNote}));
    if (!options.plotPath.empty()) run.stored = StoredValuesOf(plugin, *run.record);
    return run;
}

// The whole input through the effect, or without it for a dry run; the
// picture, drawn when one is asked for. A file of a batch advances the
// batch's progress line. With readerLeft, the output is standard output,
// whose reader may close it early: readerLeft then says after how many
// frames, and the run goes on to the input's end for the picture.
std::string RunThrough(const Options& options, SoundFile& input, SoundFile& output, BatchShare* batch,
                       std::optional<uint64_t>* readerLeft = nullptr) {
    PullLoop loop(input, output, options.blockFrames, !options.dryRun);
    if (readerLeft != nullptr) loop.DropOutputWhenReaderLeaves(STDOUT_FILENO);
    const auto noteReaderLeft = [&] {
        if (readerLeft != nullptr) *readerLeft = loop.FramesBeforeReaderLeft();
    };
    const int rate = input.info().samplerate;
    std::optional<ProgressBar> progress;
    if (batch != nullptr)
        progress.emplace(batch->progress, input.info().frames, rate);
    else
        progress.emplace(input.info().frames, rate, !options.quiet);
    if (options.dryRun) {
        loop.Run(nullptr, *progress);
        noteReaderLeft();
        CheckComplete(options, input, loop.FramesRead());
        return {};
    }
    const auto window = std::max<std::size_t>(1, static_cast<std::size_t>(rate * kPlotWindowSeconds));
    std::optional<Meters> meters;  // a meter takes the memory of its picture at once
    if (!options.plotPath.empty()) {
        const PlotFrames range = PlotFramesOf(options, rate);
        const auto channels = static_cast<std::size_t>(input.channels());
        // Made whole and moved in: clang before 16 cannot build an aggregate from parentheses.
        meters.emplace(Meters{EnvelopeMeter{channels, window, range.first, range.end},
                              EnvelopeMeter{channels, window, range.first, range.end}});
        loop.Measure(meters->input, meters->output);
    }
    std::optional<PluginLibrary> ownPlugin;
    if (batch == nullptr) ownPlugin.emplace(PluginPath(options));
    const PluginEntryPoints& plugin = batch != nullptr ? *batch->plugin : ownPlugin->entry();
    std::unique_lock<std::mutex> oneAtATime;
    if (batch != nullptr) oneAtATime = std::unique_lock(batch->records);
    RunRecord run = MakeRunRecord(options, plugin);
    {
        EffectStream effect(plugin, std::move(run.record), static_cast<uint16_t>(input.channels()),
                            static_cast<uint32_t>(rate), &PullLoop::CallBack, &loop);
        if (oneAtATime) oneAtATime.unlock();
        loop.Run(&effect, *progress);
    }
    noteReaderLeft();
    CheckComplete(options, input, loop.FramesRead());
    return meters ? DrawPlot(options, input, *meters, loop.FramesRead(), *run.stored) : std::string();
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

// A reader that closes the pipe early (a player stopped, head) would
// otherwise end the run by SIGPIPE before the picture is written.
class BrokenPipeIgnored {
public:
    BrokenPipeIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &previous_);
    }
    ~BrokenPipeIgnored() { sigaction(SIGPIPE, &previous_, nullptr); }
    BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
    BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;

private:
    struct sigaction previous_ {};
};

void WriteToStandardOutput(const Options& options, SoundFile& input, const SF_INFO& format,
                           std::optional<PictureFile>& picture) {
    const FileType* type = FileTypeOfFormat(format.format);
    if (IsPipe(STDOUT_FILENO) && (type == nullptr || !type->streams))
        throw HostError("cannot write " + std::string(type != nullptr ? type->name : "this file type") +
                        " to a pipe, which cannot seek back to its header; choose --format " +
                        StreamingFileTypeNames());
    const BrokenPipeIgnored pipeWatched;
    std::optional<SoundFile> output;
    std::optional<uint64_t> readerLeft;
    int discard = -1;  // the reader left before the header: the audio goes nowhere
    try {
        output.emplace(OpenOutput(options, input, STDOUT_FILENO, format, "standard output"));
    } catch (const HostError&) {
        if (!PipeReaderLeft(STDOUT_FILENO) || (discard = open("/dev/null", O_WRONLY | O_CLOEXEC)) < 0) throw;
        output.emplace(OpenOutput(options, input, discard, format, "standard output"));
        readerLeft = 0;
    }
    std::optional<uint64_t> readerLeftLater;
    const std::string png = RunThrough(options, input, *output, nullptr, &readerLeftLater);
    if (!readerLeft) readerLeft = readerLeftLater;
    if (!readerLeft) {
        output->Close();
        ReportClipping(options, *output);
    } else {
        try {
            output->Close();  // what is still buffered has nowhere to go
        } catch (const HostError&) {
        }
        Warn(options, "standard output was closed by its reader after " + std::to_string(*readerLeft) + " of " +
                          std::to_string(input.info().frames) + " frames; the rest of the audio is dropped" +
                          (picture ? ", the picture drawn from all of it" : ""));
    }
    if (discard >= 0) close(discard);
    WritePicture(picture, png);
}

// One input into one output; the checks before any work come first.
void ProcessOne(const Options& options, SoundFile& input, BatchShare* batch) {
    RequireMonoOrStereo(input, input.name());
    RefuseCutHeader(options, input);
    RefusePlotRangePastTheEnd(options, input);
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
        png = RunThrough(options, input, output, batch);
        output.Close();
        staged.Commit();
        ReportClipping(options, output);
    }
    WritePicture(picture, png);
}

void ProcessFile(const Options& options) {
    RefuseAppendingOutput(options);
    // The MP3 decoder prints its notes from the open on; other decoders
    // print nothing, and the rest of the run keeps standard error as it is.
    std::optional<LibraryMessagesSilenced> silenced(std::in_place);
    SoundFile input = SoundFile::OpenForReading(options.input, options.pipeLimitBytes);
    if ((input.info().format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG) silenced.reset();
    ProcessOne(options, input, nullptr);
}

// The batch's progress counts the frames of every input that opens, at
// the first one's rate.
struct BatchInputs {
    int64_t frames = 0;
    int sampleRate = 0;
};

BatchInputs MeasureInputs(const std::vector<std::string>& paths) {
    BatchInputs measured;
    for (const std::string& path : paths) {
        try {
            const SoundFile input = SoundFile::OpenForReading(path);
            if (measured.sampleRate == 0) measured.sampleRate = input.info().samplerate;
            measured.frames += input.info().frames * measured.sampleRate / std::max(input.info().samplerate, 1);
        } catch (const HostError&) {
            // reported when its turn comes
        }
    }
    return measured;
}

// Empty when the file was processed, else why not. `each` is the batch's
// options without its lists of files.
std::string ProcessInBatch(const Options& each, const std::string& input, const std::string& output,
                           BatchShare& share) {
    Options one = each;
    one.input = input;
    one.output = output;
    try {
        SoundFile input = SoundFile::OpenForReading(one.input);
        ProcessOne(one, input, &share);
        return {};
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& error) {
        return error.what();
    }
}

// Each file on its own; one that fails leaves the others to finish, and
// the run fails at the end naming how many did.
void ProcessBatch(const Options& options) {
    std::error_code error;
    if (!std::filesystem::is_directory(options.outputDir, error))
        throw HostError(options.outputDir + " is no folder; --output-dir names the folder the outputs go to");
    // Made before the threads, which keep the signals it holds.
    const SignalsToWatcher signals;
    const LibraryMessagesSilenced silenced;  // the MP3 decoder's notes, from many threads at once
    std::optional<PluginLibrary> plugin;
    if (!options.dryRun) plugin.emplace(PluginPath(options));
    const BatchInputs measured = MeasureInputs(options.inputs);
    std::vector<std::string> failures(options.inputs.size());
    {
        ProgressBar progress(measured.frames, measured.sampleRate, !options.quiet);
        BatchShare share{plugin ? &plugin->entry() : nullptr, {}, progress};
        const unsigned jobs = options.jobs != 0 ? options.jobs : ProcessorCount();
        Options each = options;
        each.inputs.clear();
        each.outputs.clear();
        RunOnThreads(options.inputs.size(), jobs, [&](std::size_t i) {
            failures[i] = ProcessInBatch(each, options.inputs[i], options.outputs[i], share);
            if (!failures[i].empty()) progress.Say("tremolo-host: " + options.inputs[i] + ": " + failures[i]);
        });
    }
    const auto failed = static_cast<std::size_t>(std::count_if(failures.begin(), failures.end(),
                                                               [](const std::string& f) { return !f.empty(); }));
    const std::string files = std::to_string(options.inputs.size()) + " file" + (options.inputs.size() == 1 ? "" : "s");
    if (failed != 0)
        throw HostError(std::to_string(failed) + " of " + files + " failed; the other " +
                        std::to_string(options.inputs.size() - failed) + " are in " + options.outputDir);
    if (!options.quiet) ReportLine(files + " processed into " + options.outputDir);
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
    const auto stored = StoredValuesOf(plugin.entry(), *record);
    TextTable rows{{"key", "stored", "value", "reads", "label"}};
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const ParameterInfo& parameter = Parameters()[i];
        rows.push_back({parameter.key, StoredText(stored[i]), RecordValueText(parameter, stored[i]),
                        ReadableValueText(parameter, stored[i]), parameter.label});
    }
    PrintTable(rows);
}

void ListPresets(const Options& options) {
    const PluginLibrary plugin(PluginPath(options));
    TextTable rows{{"preset"}};
    for (const ParameterInfo& parameter : Parameters()) rows.front().push_back(parameter.key);
    for (const ListedPreset& preset : PresetsInFile(plugin.entry(), options.input)) {
        const auto stored = StoredValuesOf(plugin.entry(), *preset.record);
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
            if (options.outputDir.empty())
                ProcessFile(options);
            else
                ProcessBatch(options);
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
