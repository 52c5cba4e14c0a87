#include "presets/preset_values.h"

#include <array>

namespace {

// Stored values with the value pointers that the list walk takes.
class PresetValueList {
public:
    explicit PresetValueList(const StoredValues& initial) : stored_(initial) {
        for (std::size_t i = 0; i < kParameterCount; ++i) pointers_[i] = &stored_[i];
    }
    PresetValueList(const PresetValueList&) = delete;
    PresetValueList& operator=(const PresetValueList&) = delete;

    ValueList list() const { return {ParameterKeys, ParameterTypes, pointers_}; }
    const StoredValues& stored() const { return stored_; }

private:
    StoredValues stored_;
    std::array<void*, kParameterCount> pointers_;
};

}  // namespace

StoredValues LoadPresetValues(const PresetStore& store) {
    PresetValueList values(DefaultStoredValues());
    LoadValues(store, values.list());
    return values.stored();
}

int32_t SavePresetValues(const PresetStore& store, const EffectSettings& record) {
    PresetValueList values(RecordToStored(record));
    return SaveValues(store, values.list());
}
