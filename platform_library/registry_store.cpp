#include "platform_library/registry_store.h"

#include <algorithm>
#include <utility>

#include "platform_library/registry_file.h"
#include "platform_library/registry_names.h"

namespace {

std::optional<RootKey> PredefinedRoot(HKEY handle) {
    for (RootKey root : kRootKeys)
        if (handle == TREMOLO_PREDEFINED_KEY(static_cast<int32_t>(root))) return root;
    return std::nullopt;
}

struct KeyPath {
    int32_t result = TREMOLO_REG_SUCCESS;
    std::vector<std::u16string_view> names;
};

// A leading backslash is refused, as the system refuses it.
KeyPath CheckedPath(std::u16string_view path) {
    if (path.starts_with(u'\\')) return {TREMOLO_REG_BAD_PATHNAME, {}};
    std::vector<std::u16string_view> names = SplitKeyPath(path);
    if (!std::all_of(names.begin(), names.end(), IsStorableName)) return {TREMOLO_REG_INVALID_PARAMETER, {}};
    return {TREMOLO_REG_SUCCESS, std::move(names)};
}

// The query functions' protocol: with no buffer only the size is told;
// data that do not fit leave the buffer as it was.
int32_t CopyWhenItFits(std::span<const uint8_t> data, void* buffer, uint32_t* size) {
    if (size == nullptr) return buffer == nullptr ? TREMOLO_REG_SUCCESS : TREMOLO_REG_INVALID_PARAMETER;
    const uint32_t available = *size;
    *size = static_cast<uint32_t>(data.size());
    if (buffer == nullptr) return TREMOLO_REG_SUCCESS;
    if (data.size() > available) return TREMOLO_REG_MORE_DATA;
    std::copy(data.begin(), data.end(), static_cast<uint8_t*>(buffer));
    return TREMOLO_REG_SUCCESS;
}

}  // namespace

int32_t InProcessRegistry::CreateKey(HKEY parent, std::u16string_view path, uint32_t access, HKEY* key) {
    return OpenPath(parent, path, access, true, key);
}

int32_t InProcessRegistry::OpenKey(HKEY parent, std::u16string_view path, uint32_t access, HKEY* key) {
    return OpenPath(parent, path, access, false, key);
}

int32_t InProcessRegistry::CloseKey(HKEY key) {
    if (PredefinedRoot(key)) return TREMOLO_REG_SUCCESS;
    const std::lock_guard lock(mutex_);
    return handles_.erase(reinterpret_cast<uintptr_t>(key)) != 0 ? TREMOLO_REG_SUCCESS : TREMOLO_REG_INVALID_HANDLE;
}

int32_t InProcessRegistry::SetValue(HKEY key, std::u16string_view name, uint32_t type, const void* data,
                                    uint32_t size) {
    if ((data == nullptr && size != 0) || !IsStorableName(name)) return TREMOLO_REG_INVALID_PARAMETER;
    const auto* bytes = static_cast<const uint8_t*>(data);
    ValueData value{type, std::vector<uint8_t>(bytes, bytes + size)};
    const std::lock_guard lock(mutex_);
    const UsableKey usable = Usable(key, TREMOLO_KEY_SET_VALUE);
    if (usable.result != TREMOLO_REG_SUCCESS) return usable.result;
    usable.key->SetValue(name, std::move(value));
    return TREMOLO_REG_SUCCESS;
}

int32_t InProcessRegistry::QueryValue(HKEY key, std::u16string_view name, uint32_t* type, void* data, uint32_t* size) {
    const std::lock_guard lock(mutex_);
    const UsableKey usable = Usable(key, TREMOLO_KEY_QUERY_VALUE);
    if (usable.result != TREMOLO_REG_SUCCESS) return usable.result;
    const RegistryValue* value = usable.key->FindValue(name);
    if (value == nullptr) return TREMOLO_REG_NOT_FOUND;
    if (type != nullptr) *type = value->data.type;
    return CopyWhenItFits(value->data.bytes, data, size);
}

int32_t InProcessRegistry::DeleteTree(HKEY key, std::u16string_view path) {
    const std::lock_guard lock(mutex_);
    const UsableKey usable = Usable(key, 0);
    if (usable.result != TREMOLO_REG_SUCCESS) return usable.result;
    if (path.empty()) {
        usable.key->Clear();
        return TREMOLO_REG_SUCCESS;
    }
    const KeyPath checked = CheckedPath(path);
    if (checked.result != TREMOLO_REG_SUCCESS) return checked.result;
    return DeleteKeyPath(usable.key, checked.names) ? TREMOLO_REG_SUCCESS : TREMOLO_REG_NOT_FOUND;
}

int32_t InProcessRegistry::Import(std::span<const uint8_t> file, std::u16string& errorText) {
    const RegistryFileReading reading = ReadRegistryFile(file);
    if (reading.error) {
        errorText = DescribeError(*reading.error);
        return TREMOLO_REG_INVALID_DATA;
    }
    const std::lock_guard lock(mutex_);
    ApplyRegistryFile(tree_, reading.edits);
    errorText.clear();
    return TREMOLO_REG_SUCCESS;
}

int32_t InProcessRegistry::Export(HKEY key, void* buffer, uint32_t* size) {
    std::vector<uint8_t> file;
    {
        const std::lock_guard lock(mutex_);
        const UsableKey usable = Usable(key, TREMOLO_KEY_QUERY_VALUE);
        if (usable.result != TREMOLO_REG_SUCCESS) return usable.result;
        const RegistryKey* const keys[] = {usable.key.get()};
        file = WriteRegistryFile(keys);
    }
    return CopyWhenItFits(file, buffer, size);
}

std::optional<InProcessRegistry::OpenedKey> InProcessRegistry::Lookup(HKEY handle) const {
    if (const std::optional<RootKey> root = PredefinedRoot(handle))
        return OpenedKey{tree_.Root(*root), TREMOLO_KEY_ALL_ACCESS};
    const auto found = handles_.find(reinterpret_cast<uintptr_t>(handle));
    if (found == handles_.end()) return std::nullopt;
    return found->second;
}

InProcessRegistry::UsableKey InProcessRegistry::Usable(HKEY handle, uint32_t access) const {
    const std::optional<OpenedKey> opened = Lookup(handle);
    if (!opened) return {TREMOLO_REG_INVALID_HANDLE, nullptr};
    if (opened->key->IsDeleted()) return {TREMOLO_REG_KEY_DELETED, nullptr};
    if ((opened->access & access) != access) return {TREMOLO_REG_ACCESS_DENIED, nullptr};
    return {TREMOLO_REG_SUCCESS, opened->key};
}

// Handles step by 4 as the system's do and are not handed out twice, so a
// closed one stays invalid rather than reaching somebody else's key.
HKEY InProcessRegistry::AddHandle(OpenedKey opened) {
    do lastHandle_ += 4;
    while (lastHandle_ == 0 || Lookup(reinterpret_cast<HKEY>(lastHandle_)));
    handles_.emplace(lastHandle_, std::move(opened));
    return reinterpret_cast<HKEY>(lastHandle_);
}

int32_t InProcessRegistry::OpenPath(HKEY parent, std::u16string_view path, uint32_t access, bool create, HKEY* key) {
    if (key == nullptr) return TREMOLO_REG_INVALID_PARAMETER;
    *key = nullptr;
    const KeyPath checked = CheckedPath(path);
    if (checked.result != TREMOLO_REG_SUCCESS) return checked.result;
    const std::lock_guard lock(mutex_);
    const UsableKey from = Usable(parent, 0);
    if (from.result != TREMOLO_REG_SUCCESS) return from.result;
    if (create && from.key->Depth() + checked.names.size() > kMaxKeyDepth) return TREMOLO_REG_INVALID_PARAMETER;
    std::shared_ptr<RegistryKey> target =
        create ? CreateKeyPath(from.key, checked.names) : FindKeyPath(from.key, checked.names);
    if (target == nullptr) return TREMOLO_REG_NOT_FOUND;
    *key = AddHandle({std::move(target), access});
    return TREMOLO_REG_SUCCESS;
}
