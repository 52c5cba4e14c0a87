#include "host/effect_record.h"

#include <string>

#include "host/host_error.h"
#include "host/utf16_text.h"

EffectRecord AdoptRecord(const PluginEntryPoints& plugin, int32_t result, EffectSettings* record,
                         std::string_view source, std::string_view file) {
    EffectRecord owned(record, RecordFreer{plugin.Free});
    if (result != 1 || record == nullptr)
        throw HostError("the plug-in gave no record " + std::string(source) + std::string(file));
    return owned;
}

EffectRecord DefaultRecord(const PluginEntryPoints& plugin) {
    EffectSettings* record = nullptr;
    const int32_t result = plugin.Initialize(nullptr, nullptr, nullptr, &record);
    return AdoptRecord(plugin, result, record, "with default parameters");
}

EffectRecord RecordFromTree(const PluginEntryPoints& plugin, enXml& node) {
    EffectSettings* record = nullptr;
    const int32_t result = plugin.InitializeXml(&node, &record);
    return AdoptRecord(plugin, result, record, "from the element tree");
}

void SaveIntoTree(const PluginEntryPoints& plugin, EffectSettings& record, enXml& node) {
    if (plugin.SavePresetXml(&node, &record) != 1) throw HostError("the plug-in refused to save its parameters");
}

XmlTree SavedTree(const PluginEntryPoints& plugin, EffectSettings& record) {
    XmlTree tree(enXml::Create());
    SaveIntoTree(plugin, record, *tree);
    return tree;
}

EffectRecord WithSettings(const PluginEntryPoints& plugin, EffectRecord record,
                          std::span<const ParameterSetting> settings) {
    if (settings.empty()) return record;
    const XmlTree tree = SavedTree(plugin, *record);
    for (const ParameterSetting& setting : settings)
        tree->SetValueInt(ChildName(*setting.parameter), static_cast<int32_t>(setting.stored));
    return RecordFromTree(plugin, *tree);
}

StoredValues StoredValuesOf(const PluginEntryPoints& plugin, EffectSettings& record) {
    const XmlTree tree = SavedTree(plugin, record);
    StoredValues stored{};
    for (std::size_t i = 0; i < stored.size(); ++i) {
        int32_t bits = 0;  // the tree keeps integers signed
        if (!tree->GetValueInt(ChildName(Parameters()[i]), &bits))
            throw HostError("the plug-in saved no " + std::string(Parameters()[i].key));
        stored[i] = static_cast<uint32_t>(bits);
    }
    return stored;
}

WideString ChildName(const ParameterInfo& parameter) { return WideString(Utf16FromUtf8(parameter.key)); }
