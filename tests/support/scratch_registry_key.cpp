#include "tests/support/scratch_registry_key.h"

#include <random>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform_library/tremolo_platform.h"
#endif

namespace {

#if defined(_WIN32)
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

HKEY Open(const std::u16string& path, bool create) {
    HKEY key = nullptr;
    const LONG result = create ? RegCreateKeyExW(HKEY_CURRENT_USER, Wide(path), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &key, nullptr)
                               : RegOpenKeyExW(HKEY_CURRENT_USER, Wide(path), 0, KEY_ALL_ACCESS, &key);
    return result == ERROR_SUCCESS ? key : nullptr;
}
void Close(HKEY key) { RegCloseKey(key); }
void DeleteTree(const std::u16string& path) { RegDeleteTreeW(HKEY_CURRENT_USER, Wide(path)); }
bool SetValue(HKEY key, const std::u16string& name, const RegistryValue& v) {
    return RegSetValueExW(key, Wide(name), 0, v.type, v.data.data(), DWORD(v.data.size())) == ERROR_SUCCESS;
}
bool QueryValue(HKEY key, const std::u16string& name, RegistryValue& v) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, Wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    v.type = type;
    v.data.resize(size);
    return RegQueryValueExW(key, Wide(name), nullptr, nullptr, v.data.data(), &size) == ERROR_SUCCESS;
}
#else
const TremoloChar* Text(const std::u16string& text) { return text.c_str(); }

HKEY Open(const std::u16string& path, bool create) {
    HKEY key = nullptr;
    const int32_t result = create ? TremoloRegCreateKey(TREMOLO_HKEY_CURRENT_USER, Text(path), TREMOLO_KEY_ALL_ACCESS, &key)
                                  : TremoloRegOpenKey(TREMOLO_HKEY_CURRENT_USER, Text(path), TREMOLO_KEY_ALL_ACCESS, &key);
    return result == TREMOLO_REG_SUCCESS ? key : nullptr;
}
void Close(HKEY key) { TremoloRegCloseKey(key); }
void DeleteTree(const std::u16string& path) { TremoloRegDeleteTree(TREMOLO_HKEY_CURRENT_USER, Text(path)); }
bool SetValue(HKEY key, const std::u16string& name, const RegistryValue& v) {
    return TremoloRegSetValue(key, Text(name), v.type, v.data.data(), uint32_t(v.data.size())) == TREMOLO_REG_SUCCESS;
}
bool QueryValue(HKEY key, const std::u16string& name, RegistryValue& v) {
    uint32_t size = 0;
    if (TremoloRegQueryValue(key, Text(name), &v.type, nullptr, &size) != TREMOLO_REG_SUCCESS) return false;
    v.data.resize(size);
    return TremoloRegQueryValue(key, Text(name), nullptr, v.data.data(), &size) == TREMOLO_REG_SUCCESS;
}
#endif

}  // namespace

ScratchRegistryKey::ScratchRegistryKey() {
    std::random_device random;
    const std::string unique = std::to_string(random()) + std::to_string(random());
    path_ = u"Software\\TremoloTest\\" + std::u16string(unique.begin(), unique.end());
}

ScratchRegistryKey::~ScratchRegistryKey() { DeleteTree(path_); }

HKEY ScratchRegistryKey::CurrentUser() {
#if defined(_WIN32)
    return HKEY_CURRENT_USER;
#else
    return TREMOLO_HKEY_CURRENT_USER;
#endif
}

void ScratchRegistryKey::Set(const std::u16string& name, const RegistryValue& value) const {
    HKEY key = Open(path_, true);
    const bool done = key != nullptr && SetValue(key, name, value);
    if (key) Close(key);
    if (!done) throw std::runtime_error("cannot set a registry value");
}

std::optional<RegistryValue> ScratchRegistryKey::Get(const std::u16string& name) const {
    HKEY key = Open(path_, false);
    if (key == nullptr) return std::nullopt;
    RegistryValue value{};
    const bool found = QueryValue(key, name, value);
    Close(key);
    return found ? std::optional(value) : std::nullopt;
}

bool ScratchRegistryKey::Exists() const {
    HKEY key = Open(path_, false);
    if (key) Close(key);
    return key != nullptr;
}
