// Records as the host holds them: owned pointers that the plug-in frees,
// made and read only through its exports.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "host/plugin_library.h"
#include "host/preset_parameters.h"
#include "plugin/stored_values.h"
#include "xmltree/xml_tree.h"

struct RecordFreer {
    FreeFn free;
    void operator()(EffectSettings* record) const { free(record); }
};
using EffectRecord = std::unique_ptr<EffectSettings, RecordFreer>;

// A tree the host made. The elements the plug-in appends to it carry the
// plug-in's class, so the tree must go before the library is unloaded.
struct TreeDestroyer {
    void operator()(enXml* root) const noexcept { DestroyNode(&root->node); }
};
using XmlTree = std::unique_ptr<enXml, TreeDestroyer>;

// Owns what Initialize or InitializeXml gave; throws HostError naming
// `source` and `file` when the call refused. The record is owned before any
// text is made, so running out of memory then does not lose it.
EffectRecord AdoptRecord(const PluginEntryPoints& plugin, int32_t result, EffectSettings* record,
                         std::string_view source, std::string_view file = {});

EffectRecord DefaultRecord(const PluginEntryPoints& plugin);
EffectRecord RecordFromTree(const PluginEntryPoints& plugin, enXml& node);

// SavePresetXml; throws HostError when the plug-in refuses.
void SaveIntoTree(const PluginEntryPoints& plugin, EffectSettings& record, enXml& node);
// The record's values as the plug-in saves them into a fresh element.
XmlTree SavedTree(const PluginEntryPoints& plugin, EffectSettings& record);

// The record with the settings applied: its values saved into a tree, the
// settings' children changed there, and a new record made from the tree,
// so that only the plug-in ever writes a record.
EffectRecord WithSettings(const PluginEntryPoints& plugin, EffectRecord record,
                          std::span<const ParameterSetting> settings);

// The stored form of each value, in table order, as SavedTree holds it.
// Throws HostError when the plug-in left one out.
StoredValues StoredValuesOf(const PluginEntryPoints& plugin, EffectSettings& record);

// A key of the parameter table as the tree names its child.
WideString ChildName(const ParameterInfo& parameter);
