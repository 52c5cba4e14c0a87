// A plug-in library loaded for its code, as a host loads it, and its exports
// found by name. Hosts' code: not part of the plug-in.
#pragma once

#include <string>

namespace tremolo::platform {

// The library at path; null when it cannot be loaded, with why in `error`.
void* LoadPluginModule(const std::string& path, std::string& error);
// The address of an export; null when the library has none of that name.
void* FindPluginExport(void* module, const char* name);
void FreePluginModule(void* module);

}  // namespace tremolo::platform
