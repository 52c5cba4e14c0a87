// Initialize: records made from presets.
#include "plugin/effect_settings.h"
#include "plugin/entry_points.h"

extern "C" int32_t Initialize(const TremoloChar* fileName, const TremoloChar* section, HKEY rootKey,
                              EffectSettings** out) {
    (void)section;
    return RunEntryPoint(0, [&] {
        // Only the store-less form exists so far: refuse a file or registry
        // preset rather than silently hand back defaults for it.
        if (out == nullptr || fileName != nullptr || rootKey != nullptr) return 0;
        EffectSettings* record = NewEffectSettings();
        StoredToRecord(DefaultStoredValues(), *record);
        *out = record;
        return 1;
    });
}
