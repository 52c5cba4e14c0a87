// Initialize, LoadPreset and SavePreset: records and presets in INI files
// and the registry; InitializeXml and SavePresetXml: the same in the host's
// element tree.
#include "plugin/entry_points.h"
#include "plugin/relaxed_field.h"
#include "presets/preset_values.h"

namespace {

PresetStore StoreOf(const TremoloChar* fileName, const TremoloChar* section, HKEY rootKey) {
    return {PortableText(fileName), PortableText(section), rootKey, nullptr};
}

PresetStore StoreOf(enXml* tree) { return {nullptr, nullptr, nullptr, tree}; }

int32_t NewRecordFromPreset(const PresetStore& store, EffectSettings** out) {
    if (out == nullptr) return 0;
    const StoredValues stored = LoadPresetValues(store);
    EffectSettings* record = NewEffectSettings();
    StoredToRecord(stored, *record);
    *out = record;
    return 1;
}

}  // namespace

extern "C" int32_t Initialize(const TremoloChar* fileName, const TremoloChar* section, HKEY rootKey,
                              EffectSettings** out) {
    return RunEntryPoint(0, [&] { return NewRecordFromPreset(StoreOf(fileName, section, rootKey), out); });
}

extern "C" int32_t LoadPreset(const TremoloChar* fileName, const TremoloChar* section, HKEY rootKey,
                              EffectSettings* record) {
    return RunEntryPoint(0, [&] {
        if (record == nullptr) return 0;
        StoredToRecord(LoadPresetValues(StoreOf(fileName, section, rootKey)), *record);
        StoreRelaxed(record->BlockIndex, 0u);  // the oscillator restarts; a stream stays open
        return 1;
    });
}

extern "C" int32_t SavePreset(const TremoloChar* fileName, const TremoloChar* section, HKEY rootKey,
                              EffectSettings* record) {
    return RunEntryPoint(0, [&] {
        if (record == nullptr) return 0;
        return SavePresetValues(StoreOf(fileName, section, rootKey), *record);
    });
}

extern "C" int32_t InitializeXml(enXml* tree, EffectSettings** out) {
    return RunEntryPoint(0, [&] { return NewRecordFromPreset(StoreOf(tree), out); });
}

extern "C" int32_t SavePresetXml(enXml* tree, EffectSettings* record) {
    return RunEntryPoint(0, [&] {
        if (record == nullptr) return 0;
        return SavePresetValues(StoreOf(tree), *record);
    });
}
