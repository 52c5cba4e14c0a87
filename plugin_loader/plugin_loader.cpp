#include "plugin_loader/plugin_loader.h"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>

#include "platform/plugin_module.h"

namespace {

template <auto Member>
void Store(PluginEntryPoints& entry, void* address) {
    using Fn = std::remove_reference_t<decltype(entry.*Member)>;
    entry.*Member = reinterpret_cast<Fn>(address);
}

template <auto Member>
bool Present(const PluginEntryPoints& entry) {
    return entry.*Member != nullptr;
}

struct EntryPointSlot {
    std::string_view name;
    void (*store)(PluginEntryPoints&, void*);
    bool (*present)(const PluginEntryPoints&);
};

template <auto Member>
constexpr EntryPointSlot Slot(std::string_view name) {
    return {name, &Store<Member>, &Present<Member>};
}

constexpr EntryPointSlot kEntryPoints[] = {
    Slot<&PluginEntryPoints::PlugInInfo>("PlugInInfo"),
    Slot<&PluginEntryPoints::CopySettings>("CopySettings"),
    Slot<&PluginEntryPoints::Free>("Free"),
    Slot<&PluginEntryPoints::SetStreamCallBack>("SetStreamCallBack"),
    Slot<&PluginEntryPoints::OpenStream>("OpenStream"),
    Slot<&PluginEntryPoints::ProcessStream>("ProcessStream"),
    Slot<&PluginEntryPoints::CloseStream>("CloseStream"),
    Slot<&PluginEntryPoints::Initialize>("Initialize"),
    Slot<&PluginEntryPoints::LoadPreset>("LoadPreset"),
    Slot<&PluginEntryPoints::SavePreset>("SavePreset"),
    Slot<&PluginEntryPoints::InitializeXml>("InitializeXml"),
    Slot<&PluginEntryPoints::SavePresetXml>("SavePresetXml"),
    Slot<&PluginEntryPoints::CreateSettingsWindow>("CreateSettingsWindow"),
};

constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kEntryPoints)> names{};
    std::transform(std::begin(kEntryPoints), std::end(kEntryPoints), names.begin(),
                   [](const EntryPointSlot& slot) { return slot.name; });
    return names;
}();

bool HasEntryPoint(const PluginEntryPoints& entry, std::string_view name) {
    const auto slot = std::find_if(std::begin(kEntryPoints), std::end(kEntryPoints),
                                   [&](const EntryPointSlot& s) { return s.name == name; });
    return slot != std::end(kEntryPoints) && slot->present(entry);
}

}  // namespace

PluginEntryPoints FindEntryPoints(void* module) {
    PluginEntryPoints entry{};
    for (const EntryPointSlot& slot : kEntryPoints)
        slot.store(entry, tremolo::platform::FindPluginExport(module, std::string(slot.name).c_str()));
    return entry;
}

std::span<const std::string_view> AllEntryPointNames() { return kNames; }

std::string_view FirstMissing(const PluginEntryPoints& entry, std::span<const std::string_view> names) {
    for (std::string_view name : names)
        if (!HasEntryPoint(entry, name)) return name;
    return {};
}
