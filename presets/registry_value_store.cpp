// The registry store of the value lists: one 4-byte REG_NONE value per
// integer entry. Other types have no registry form; they still take their
// key and value in the walk.
#include <cstring>

#include "platform/registry.h"
#include "presets/value_list.h"

using tremolo::platform::RegistryCloseKey;
using tremolo::platform::RegistryCreateKey;
using tremolo::platform::RegistryOpenKey;
using tremolo::platform::RegistryQueryValue;
using tremolo::platform::RegistrySetValue;
using tremolo::platform::kRegistrySuccess;
using tremolo::platform::kRegistryTypeNone;

namespace {

bool IsInteger(ValueType type) {
    return type == ValueType::UInt || type == ValueType::DWord || type == ValueType::Int;
}

// The value's type is not asked for: REG_DWORD values load like our own. A
// value longer than 4 bytes does not fit and leaves the variable alone.
void LoadInteger(HKEY key, const ValueEntry& e) {
    uint32_t data = 0, size = sizeof data;
    if (RegistryQueryValue(key, e.key, &data, &size) == kRegistrySuccess && size <= sizeof data)
        std::memcpy(e.value, &data, size);
}

}  // namespace

void LoadFromRegistry(HKEY rootKey, const char16_t* path, const ValueList& list) {
    HKEY key = nullptr;
    if (path == nullptr || RegistryOpenKey(rootKey, path, &key) != kRegistrySuccess) return;
    WalkValueList(list, [&](const ValueEntry& e) {
        if (IsInteger(e.type)) LoadInteger(key, e);
    });
    RegistryCloseKey(key);
}

// A missing path is refused rather than taken as the root key itself. A
// value that could not be set fails the save: the key would be incomplete.
int32_t SaveToRegistry(HKEY rootKey, const char16_t* path, const ValueList& list) {
    HKEY key = nullptr;
    if (path == nullptr || RegistryCreateKey(rootKey, path, &key) != kRegistrySuccess) return 0;
    bool everyValueSet = true;
    WalkValueList(list, [&](const ValueEntry& e) {
        if (IsInteger(e.type))
            everyValueSet &= RegistrySetValue(key, e.key, kRegistryTypeNone, e.value, 4) == kRegistrySuccess;
    });
    RegistryCloseKey(key);
    return everyValueSet ? 1 : 0;
}
