// The registry as a tree of keys in memory, with no handles and no locking:
// the model under the platform library's registry and its file reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// In the order of their predefined handle values.
enum class RootKey { ClassesRoot, CurrentUser, LocalMachine, Users };
inline constexpr std::array<RootKey, 4> kRootKeys = {RootKey::ClassesRoot, RootKey::CurrentUser, RootKey::LocalMachine,
                                                     RootKey::Users};

// The full name, as registry files spell it: HKEY_CURRENT_USER.
std::u16string_view RootKeyName(RootKey root);
std::optional<RootKey> RootKeyNamed(std::u16string_view name);

// The system registry's limit: keys lie at most this many names below a root.
inline constexpr std::size_t kMaxKeyDepth = 512;

// The value types the registry files have a form of their own for.
inline constexpr uint32_t kTypeString = 1;  // REG_SZ
inline constexpr uint32_t kTypeBinary = 3;  // REG_BINARY
inline constexpr uint32_t kTypeDword = 4;   // REG_DWORD

struct ValueData {
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const ValueData&) const = default;
};

struct RegistryValue {
    std::u16string name;  // empty for the key's default value
    ValueData data;
    bool operator==(const RegistryValue&) const = default;
};

class RegistryKey {
public:
    // Keyed by folded name, which is also the order the system lists them in.
    using SubkeyMap = std::map<std::u16string, std::shared_ptr<RegistryKey>>;

    RegistryKey(std::u16string name, RegistryKey* parent);
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    const std::u16string& Name() const { return name_; }
    // The names from the root's down to this key's, backslash-separated.
    // Only for a key that is still in the tree.
    std::u16string FullPath() const;
    std::size_t Depth() const;
    // A key deleted while a handle holds it stays alive for that handle but
    // is out of the tree and takes no changes.
    bool IsDeleted() const { return deleted_; }

    std::shared_ptr<RegistryKey> FindSubkey(std::u16string_view name) const;
    // The subkey of that name, made when missing.
    std::shared_ptr<RegistryKey> CreateSubkey(std::u16string_view name);
    bool DeleteSubkey(std::u16string_view name);
    // Deletes every value and subkey; the key itself stays.
    void Clear();
    const SubkeyMap& Subkeys() const { return subkeys_; }

    const RegistryValue* FindValue(std::u16string_view name) const;
    // Replaces a value in its place, under the name it was first given, or
    // adds it after the others.
    void SetValue(std::u16string_view name, ValueData data);
    bool DeleteValue(std::u16string_view name);
    const std::vector<RegistryValue>& Values() const { return values_; }

private:
    void MarkDeleted();

    std::u16string name_;
    RegistryKey* parent_;  // null for a root and for a deleted key
    bool deleted_ = false;
    SubkeyMap subkeys_;
    std::vector<RegistryValue> values_;             // in the order they were made
    std::unordered_map<std::u16string, std::size_t> valueAt_;  // folded name: index in values_
};

// Same names as spelled, the same values in the same order, subkeys alike.
bool SameContent(const RegistryKey& a, const RegistryKey& b);

// The names of a backslash-separated key path. Empty names, from doubled or
// trailing backslashes, are skipped as the system registry skips them.
std::vector<std::u16string_view> SplitKeyPath(std::u16string_view path);

// The key that many names below from, or null.
std::shared_ptr<RegistryKey> FindKeyPath(std::shared_ptr<RegistryKey> from, std::span<const std::u16string_view> names);
// Makes the missing keys on the path; the caller checks names and depth.
std::shared_ptr<RegistryKey> CreateKeyPath(std::shared_ptr<RegistryKey> from,
                                           std::span<const std::u16string_view> names);
// Deletes the key at a non-empty path with its subtree; false when missing.
bool DeleteKeyPath(std::shared_ptr<RegistryKey> from, std::span<const std::u16string_view> names);

class RegistryTree {
public:
    RegistryTree();
    const std::shared_ptr<RegistryKey>& Root(RootKey root) const;

private:
    std::array<std::shared_ptr<RegistryKey>, kRootKeys.size()> roots_;
};
