// What the registry tests do beyond platform/registry.h, the way a host
// would on each target.
#pragma once

#include <cstdint>
#include <string>

#include "base/abi_types.h"

HKEY CurrentUserKey();

// Software\TremoloTest\<random>: a key no other run uses.
std::u16string NewTestKeyPath();

// Sets a REG_DWORD value under HKEY_CURRENT_USER\path without going through
// platform/registry.h, creating the key.
void SetDwordDirectly(const std::u16string& path, const std::u16string& name, uint32_t value);

// Deletes HKEY_CURRENT_USER\path with everything under it.
void DeleteTestKey(const std::u16string& path);
