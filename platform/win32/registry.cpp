// The preset store's registry: the system's.
#include "platform/registry.h"

#include <windows.h>

namespace tremolo::platform {

namespace {

const wchar_t* Wide(const char16_t* text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return reinterpret_cast<const wchar_t*>(text);
}

}  // namespace

int32_t RegistryCreateKey(HKEY rootKey, const char16_t* path, HKEY* key) {
    return RegCreateKeyExW(rootKey, Wide(path), 0, nullptr, 0, KEY_WRITE, nullptr, key, nullptr);
}

int32_t RegistryOpenKey(HKEY rootKey, const char16_t* path, HKEY* key) {
    return RegOpenKeyExW(rootKey, Wide(path), 0, KEY_READ, key);
}

int32_t RegistrySetValue(HKEY key, const char16_t* name, uint32_t type, const void* data, uint32_t size) {
    return RegSetValueExW(key, Wide(name), 0, type, static_cast<const BYTE*>(data), size);
}

int32_t RegistryQueryValue(HKEY key, const char16_t* name, void* data, uint32_t* size) {
    if (size == nullptr) return RegQueryValueExW(key, Wide(name), nullptr, nullptr, static_cast<BYTE*>(data), nullptr);
    DWORD length = *size;  // a DWORD is an unsigned long, not our uint32_t
    const LONG result = RegQueryValueExW(key, Wide(name), nullptr, nullptr, static_cast<BYTE*>(data), &length);
    *size = length;
    return result;
}

int32_t RegistryCloseKey(HKEY key) { return RegCloseKey(key); }

}  // namespace tremolo::platform
