// Presets in registry files. The plug-in reads and writes the registry of
// the process (the platform library's, which host and plug-in share); the
// host brings a file's keys into it and writes them out again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/abi_types.h"

// A full key path split into its predefined root key and the path below it.
struct RegistryKeyPath {
    std::string text;  // as given, for messages
    HKEY root;
    std::u16string subkey;  // never empty
};

// "HKEY_CURRENT_USER\Software\Tremolo\Deep"; the root may also be written
// HKCU, HKLM, HKCR or HKU, in any case. Throws UsageError naming `option`
// for an unknown root or a path with nothing below it.
RegistryKeyPath ParseRegistryKeyPath(std::string_view path, std::string_view option);

// The process's registry holding one file's keys for as long as it lives,
// and empty again afterwards, so that one file's keys never reach another.
class ImportedRegistry {
public:
    enum class WhenMissing { Refuse, StartEmpty };

    // Throws HostError naming the file, and the line of its first fault,
    // when it cannot be read or imported; the registry is then unchanged.
    ImportedRegistry(const std::string& path, WhenMissing whenMissing);
    ~ImportedRegistry();
    ImportedRegistry(const ImportedRegistry&) = delete;
    ImportedRegistry& operator=(const ImportedRegistry&) = delete;

    // The whole registry as a registry file: one header, then every root
    // key that holds anything, as the platform library exports it.
    std::string Export() const;

    bool HasKey(const RegistryKeyPath& key) const;
    // The full paths of the keys that hold values, in the order exported.
    std::vector<std::string> KeysWithValues() const;
};
