#include "host/commands.h"

#include <cstdio>
#include <iostream>
#include <span>
#include <string>

#include "host/audio_file.h"
#include "host/effect_record.h"
#include "host/effect_stream.h"
#include "host/host_error.h"
#include "host/plugin_library.h"
#include "host/preset_store.h"
#include "host/progress_bar.h"
#include "host/pull_loop.h"
#include "host/staged_output.h"
#include "host/utf16_text.h"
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

// The whole input through the effect, or without it for a dry run.
void RunThrough(const Options& options, SoundFile& input, PullLoop& loop, ProgressBar& progress) {
    if (options.dryRun) {
        loop.Run(nullptr, progress);
        return;
    }
    const PluginLibrary plugin(PluginPath(options));
    EffectStream effect(plugin.entry(), PresetRecord(plugin.entry(), options.preset, options.settings),
                        static_cast<uint16_t>(input.channels()), static_cast<uint32_t>(input.info().samplerate),
                        &PullLoop::CallBack, &loop);
    loop.Run(&effect, progress);
}

void ProcessFile(const Options& options) {
    SoundFile input = SoundFile::OpenForReading(options.input);
    RequireMonoOrStereo(input, options.input);
    RefuseSameFile(options.input, options.output);
    const SF_INFO outputFormat = OutputFormat(input.info(), options.outputMajorFormat);
    StagedOutput staged(options.output);
    SoundFile output = SoundFile::OpenForWriting(staged.fd(), outputFormat, options.output);
    PullLoop loop(input, output, options.blockFrames, !options.dryRun);
    ProgressBar progress(input.info().frames, input.info().samplerate);
    RunThrough(options, input, loop, progress);
    output.Close();
    staged.Commit();
}

void WritePreset(const Options& options) {
    const PluginLibrary plugin(PluginPath(options));
    const EffectRecord record = PresetRecord(plugin.entry(), options.source, options.settings);
    SaveRecordAsPreset(plugin.entry(), *options.preset, *record);
}

// Read back as the plug-in saves them, never from the record's memory.
void ShowPreset(const Options& options) {
    const PluginLibrary plugin(PluginPath(options));
    const EffectRecord record = PresetRecord(plugin.entry(), options.preset, options.settings);
    const auto stored = StoredValues(plugin.entry(), *record);
    for (std::size_t i = 0; i < kPresetParameters.size(); ++i) {
        const PresetParameter& parameter = kPresetParameters[i];
        char line[96];
        std::snprintf(line, sizeof line, "%-8s %11d  %s\n", std::string(parameter.key).c_str(), stored[i],
                      RecordValueText(parameter, stored[i]).c_str());
        std::cout << line;
    }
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
    }
    std::cout.flush();
    if (!std::cout) throw HostError("cannot write to standard output");
}
