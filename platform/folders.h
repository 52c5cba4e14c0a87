// Folders and module paths: the machine's common data folder, directory
// probes and creation, and the file names of loaded modules.
#pragma once

#include <string>
#include <string_view>

namespace tremolo::platform {

// How a system spells its paths. The rules built on it live in app/ and are
// tested with both forms on every target.
struct PathForm {
    char16_t separator;
    bool fullPathHasDrive;  // "C:..." counts as full; otherwise a leading separator does
};

extern const PathForm kSystemPathForm;

enum class EntryKind { Missing, File, Directory };

// The folder that all users of the machine share for application data,
// created when missing; empty when the system cannot tell it. The owner
// window is handed to the system for any dialog it shows (may be null).
std::u16string CommonDataFolder(void* ownerWindow);

// What the exact path names (no trailing separator expected).
EntryKind FindEntry(const std::u16string& path);

// Makes one folder with default security; failures are the caller's to
// ignore or detect.
void CreateFolder(const std::u16string& path);

// The full file name of the module holding `address` (null: the host's
// executable); empty when it cannot be told or is longer than limitChars.
std::u16string ModuleFileName(const void* address, std::size_t limitChars);

}  // namespace tremolo::platform
