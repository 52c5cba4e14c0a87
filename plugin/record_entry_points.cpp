// PlugInInfo, CopySettings and Free.
#include "plugin/effect_settings.h"
#include "plugin/entry_points.h"

namespace {

constexpr char16_t kEffectName[] = u"Tremolo";
constexpr char16_t kVendorName[] = u"Quorvel Ltd (CY)";
constexpr uint32_t kVersion = 5u << 16;

}  // namespace

extern "C" int32_t PlugInInfo(PlugInInfoData* info) {
    return RunEntryPoint(0, [&] {
        if (info == nullptr || info->Size != sizeof(PlugInInfoData)) return 0;
        info->Reserved = 0;
        info->EffectName = BoundaryText(kEffectName);
        info->VendorName = BoundaryText(kVendorName);
        info->Version = kVersion;
        return 1;
    });
}

extern "C" int32_t CopySettings(EffectSettings** out, EffectSettings* source) {
    return RunEntryPoint(0, [&] {
        if (out == nullptr || source == nullptr) return 0;
        EffectSettings* copy = NewEffectSettings();
        CopyParameters(*source, *copy);
        *out = copy;
        return 1;
    });
}

extern "C" void Free(EffectSettings* record) {
    RunEntryPoint([&] { DeleteEffectSettings(record); });
}
