#include "platform_library/registry_tree.h"

#include <algorithm>
#include <utility>

#include "platform_library/registry_names.h"

namespace {

constexpr std::array<std::u16string_view, kRootKeys.size()> kRootKeyNames = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",
                                                                             u"HKEY_LOCAL_MACHINE", u"HKEY_USERS"};

}  // namespace

std::u16string_view RootKeyName(RootKey root) { return kRootKeyNames[static_cast<std::size_t>(root)]; }

std::optional<RootKey> RootKeyNamed(std::u16string_view name) {
    for (RootKey root : kRootKeys)
        if (SameName(name, RootKeyName(root))) return root;
    return std::nullopt;
}

RegistryKey::RegistryKey(std::u16string name, RegistryKey* parent) : name_(std::move(name)), parent_(parent) {}

std::u16string RegistryKey::FullPath() const {
    if (parent_ == nullptr) return name_;
    return parent_->FullPath() + u'\\' + name_;
}

std::size_t RegistryKey::Depth() const { return parent_ == nullptr ? 0 : parent_->Depth() + 1; }

std::shared_ptr<RegistryKey> RegistryKey::FindSubkey(std::u16string_view name) const {
    const auto found = subkeys_.find(FoldedName(name));
    return found == subkeys_.end() ? nullptr : found->second;
}

// Made before it goes into the map, so that running out of memory leaves no
// empty entry behind.
std::shared_ptr<RegistryKey> RegistryKey::CreateSubkey(std::u16string_view name) {
    std::u16string folded = FoldedName(name);
    const auto found = subkeys_.find(folded);
    if (found != subkeys_.end()) return found->second;
    auto subkey = std::make_shared<RegistryKey>(std::u16string(name), this);
    subkeys_.emplace(std::move(folded), subkey);
    return subkey;
}

bool RegistryKey::DeleteSubkey(std::u16string_view name) {
    const auto found = subkeys_.find(FoldedName(name));
    if (found == subkeys_.end()) return false;
    found->second->MarkDeleted();
    subkeys_.erase(found);
    return true;
}

void RegistryKey::Clear() {
    for (auto& [folded, subkey] : subkeys_) subkey->MarkDeleted();
    subkeys_.clear();
    values_.clear();
    valueAt_.clear();
}

void RegistryKey::MarkDeleted() {
    Clear();
    deleted_ = true;
    parent_ = nullptr;
}

const RegistryValue* RegistryKey::FindValue(std::u16string_view name) const {
    const auto found = valueAt_.find(FoldedName(name));
    return found == valueAt_.end() ? nullptr : &values_[found->second];
}

// A key may hold hundreds of thousands of values (an import admits that
// many), so a value is found through the index, never by a walk.
void RegistryKey::SetValue(std::u16string_view name, ValueData data) {
    std::u16string folded = FoldedName(name);
    if (const auto found = valueAt_.find(folded); found != valueAt_.end()) {
        values_[found->second].data = std::move(data);
        return;
    }
    values_.push_back({std::u16string(name), std::move(data)});
    try {
        valueAt_.emplace(std::move(folded), values_.size() - 1);
    } catch (...) {
        values_.pop_back();  // out of memory: no value without its index entry
        throw;
    }
}

bool RegistryKey::DeleteValue(std::u16string_view name) {
    const auto found = valueAt_.find(FoldedName(name));
    if (found == valueAt_.end()) return false;
    const std::size_t removed = found->second;
    valueAt_.erase(found);
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(removed));
    for (auto& [folded, at] : valueAt_)
        if (at > removed) --at;
    return true;
}

bool SameContent(const RegistryKey& a, const RegistryKey& b) {
    return a.Name() == b.Name() && a.Values() == b.Values() &&
           std::equal(a.Subkeys().begin(), a.Subkeys().end(), b.Subkeys().begin(), b.Subkeys().end(),
                      [](const auto& x, const auto& y) { return SameContent(*x.second, *y.second); });
}

std::vector<std::u16string_view> SplitKeyPath(std::u16string_view path) {
    std::vector<std::u16string_view> names;
    while (!path.empty()) {
        const std::size_t end = std::min(path.find(u'\\'), path.size());
        if (end != 0) names.push_back(path.substr(0, end));
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    return names;
}

std::shared_ptr<RegistryKey> FindKeyPath(std::shared_ptr<RegistryKey> from,
                                         std::span<const std::u16string_view> names) {
    for (std::u16string_view name : names) {
        if (from == nullptr) break;
        from = from->FindSubkey(name);
    }
    return from;
}

std::shared_ptr<RegistryKey> CreateKeyPath(std::shared_ptr<RegistryKey> from,
                                           std::span<const std::u16string_view> names) {
    for (std::u16string_view name : names) from = from->CreateSubkey(name);
    return from;
}

bool DeleteKeyPath(std::shared_ptr<RegistryKey> from, std::span<const std::u16string_view> names) {
    const auto parent = FindKeyPath(std::move(from), names.first(names.size() - 1));
    return parent != nullptr && parent->DeleteSubkey(names.back());
}

RegistryTree::RegistryTree() {
    for (RootKey root : kRootKeys)
        roots_[static_cast<std::size_t>(root)] =
            std::make_shared<RegistryKey>(std::u16string(RootKeyName(root)), nullptr);
}

const std::shared_ptr<RegistryKey>& RegistryTree::Root(RootKey root) const {
    return roots_[static_cast<std::size_t>(root)];
}
