// The preset store's registry over the platform library's in-process one.
#include "platform/registry.h"

#include "platform_library/tremolo_platform.h"

namespace tremolo::platform {

int32_t RegistryCreateKey(HKEY rootKey, const char16_t* path, HKEY* key) {
    return TremoloRegCreateKey(rootKey, path, TREMOLO_KEY_WRITE, key);
}

int32_t RegistryOpenKey(HKEY rootKey, const char16_t* path, HKEY* key) {
    return TremoloRegOpenKey(rootKey, path, TREMOLO_KEY_READ, key);
}

int32_t RegistrySetValue(HKEY key, const char16_t* name, uint32_t type, const void* data, uint32_t size) {
    return TremoloRegSetValue(key, name, type, data, size);
}

int32_t RegistryQueryValue(HKEY key, const char16_t* name, void* data, uint32_t* size) {
    return TremoloRegQueryValue(key, name, nullptr, data, size);
}

int32_t RegistryCloseKey(HKEY key) { return TremoloRegCloseKey(key); }

}  // namespace tremolo::platform
