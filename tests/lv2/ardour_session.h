// Ardour 7's headless Lua session tool as the tests run it: its
// configuration and cache in the run's scratch folder, so that no run sees
// another's or the user's, and the session's helpers (ardour_session.lua)
// at TREMOLO_ARDOUR_SESSION_LIB. Ardour 7.3 aborts now and then in its own
// heap, with no plug-in in the session too: a run is tried again until it
// gives its whole export, three times at most.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Why Ardour cannot run the tests here, or empty when it can.
std::string ArdourUnavailable();

struct ArdourFolders {
    std::filesystem::path config;  // XDG_CONFIG_HOME
    std::filesystem::path cache;   // XDG_CACHE_HOME
};

struct ArdourScript {
    std::string path;
    std::vector<std::string> environment;  // "NAME=value", besides the folders
    // Called before each run with its empty folders.
    std::function<void(const ArdourFolders&)> prepare;
};

struct ExportedFile {
    std::vector<std::vector<float>> channels;  // each channel apart
    std::string bytes;                         // the file as written
};

// The script's export of TREMOLO_SESSION/out.wav, with TREMOLO_FROM and
// TREMOLO_TO set to the range, once a run gives it with two channels whole
// and its header finished.
std::optional<ExportedFile> ExportWithArdour(const ArdourScript& script, int64_t from, int64_t to);
