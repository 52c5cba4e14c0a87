// A registry key of the current user's made for one test and deleted after
// it: the system registry on Windows, the platform library's elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/abi_types.h"

struct RegistryValue {
    uint32_t type;
    std::vector<uint8_t> data;
    bool operator==(const RegistryValue&) const = default;
};

class ScratchRegistryKey {
public:
    ScratchRegistryKey();
    ~ScratchRegistryKey();
    ScratchRegistryKey(const ScratchRegistryKey&) = delete;
    ScratchRegistryKey& operator=(const ScratchRegistryKey&) = delete;

    static HKEY CurrentUser();
    // The key's path under CurrentUser(); nothing exists there before a save.
    const TremoloChar* path() const { return reinterpret_cast<const TremoloChar*>(path_.c_str()); }

    void Set(const std::u16string& name, const RegistryValue& value) const;
    std::optional<RegistryValue> Get(const std::u16string& name) const;
    bool Exists() const;

private:
    std::u16string path_;
};
