// The nine parameters as a value list, between a record and a preset store.
#pragma once

#include "plugin/effect_settings.h"
#include "presets/value_list.h"

// The defaults, overwritten by whatever the store holds.
StoredValues LoadPresetValues(const PresetStore& store);
// The record's parameters in stored form; SaveValues' result.
int32_t SavePresetValues(const PresetStore& store, const EffectSettings& record);
