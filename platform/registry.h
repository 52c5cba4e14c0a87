// Registry keys, with the five Win32 registry operations that presets use:
// on Windows the system registry, elsewhere the in-process registry of the
// platform library (platform_library/tremolo_platform.h).
#pragma once

#include <cstdint>

#include "base/abi_types.h"

namespace tremolo::platform {

// Results are Win32 error codes: 0 for success.
inline constexpr int32_t kRegistrySuccess = 0;
inline constexpr uint32_t kRegistryTypeNone = 0;  // REG_NONE

// Opens rootKey\path for writing, creating it and any missing keys on the path.
int32_t RegistryCreateKey(HKEY rootKey, const char16_t* path, HKEY* key);
// Opens an existing rootKey\path for reading.
int32_t RegistryOpenKey(HKEY rootKey, const char16_t* path, HKEY* key);
// Creates or replaces a value.
int32_t RegistrySetValue(HKEY key, const char16_t* name, uint32_t type, const void* data, uint32_t size);
// Copies a value's data when they fit in *size bytes, setting *size to their
// length; the type is not asked for.
int32_t RegistryQueryValue(HKEY key, const char16_t* name, void* data, uint32_t* size);
int32_t RegistryCloseKey(HKEY key);

}  // namespace tremolo::platform
