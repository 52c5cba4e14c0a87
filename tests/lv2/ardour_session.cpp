#include "tests/lv2/ardour_session.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "tests/host/host_runner.h"
#include "tests/host/sound_files.h"
#include "tests/support/temp_folder.h"

std::string ArdourUnavailable() {
    if (std::string(TREMOLO_ARDOUR_LUA).empty() || access(TREMOLO_ARDOUR_LUA, X_OK) != 0)
        return "Ardour's Lua session tool is not installed";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Ardour does not come up with a sanitizer's runtime preloaded, and the
    // plug-ins built with one do not load without it.
    return "not under the sanitizers";
#else
    return "";
#endif
}

namespace {

// A busy machine now and then sees the session tool end before its export
// has written the WAV header's sizes; such a file is a failed try.
bool HeaderFinished(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return false;
    uint32_t riffSize = 0;
    std::memcpy(&riffSize, bytes.data() + 4, 4);  // little-endian, as this machine
    return riffSize + std::size_t{8} == bytes.size();
}

}  // namespace

std::optional<ExportedFile> ExportWithArdour(const ArdourScript& script, int64_t from, int64_t to) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ScratchFolder folder;
        const ArdourFolders folders{folder / "config", folder / "cache"};
        std::filesystem::create_directories(folders.config);
        std::filesystem::create_directories(folders.cache);
        if (script.prepare) script.prepare(folders);
        const std::filesystem::path session = folder / "session";
        std::vector<std::string> environment = script.environment;
        environment.insert(
            environment.end(),
            {"XDG_CONFIG_HOME=" + folders.config.string(), "XDG_CACHE_HOME=" + folders.cache.string(),
             "TREMOLO_ARDOUR_SESSION_LIB=" TREMOLO_ARDOUR_SESSION_LIB, "TREMOLO_SESSION=" + session.string(),
             "TREMOLO_FROM=" + std::to_string(from), "TREMOLO_TO=" + std::to_string(to)});
        RunProgram(TREMOLO_ARDOUR_LUA, {script.path}, environment);
        const std::filesystem::path file = session / "out.wav";
        if (!std::filesystem::exists(file)) continue;
        const Sound sound = ReadSound(file).sound;
        if (sound.channels != 2 || sound.frames() != to - from) continue;
        ExportedFile heard{std::vector<std::vector<float>>(2), FileBytes(file)};
        if (!HeaderFinished(heard.bytes)) continue;
        for (std::size_t i = 0; i < sound.samples.size(); ++i) heard.channels[i % 2].push_back(sound.samples[i]);
        return heard;
    }
    return std::nullopt;
}
