// The exported functions, with C linkage; their types are the host contract's.
#pragma once

#include <type_traits>

#include "plugin/entry_boundary.h"
#include "plugin/host_contract.h"

extern "C" {
TREMOLO_EXPORT int32_t PlugInInfo(PlugInInfoData* info);
TREMOLO_EXPORT int32_t CopySettings(EffectSettings** out, EffectSettings* source);
TREMOLO_EXPORT void Free(EffectSettings* record);
TREMOLO_EXPORT int32_t SetStreamCallBack(StreamCallBack callBack, void* context, EffectSettings* record);
TREMOLO_EXPORT int32_t OpenStream(EffectSettings* record, const void* waveFormat);
TREMOLO_EXPORT uint32_t ProcessStream(StreamBuffer* buffer, EffectSettings* record);
TREMOLO_EXPORT int32_t CloseStream(EffectSettings* record);
TREMOLO_EXPORT int32_t Initialize(const TremoloChar* fileName, const TremoloChar* section, HKEY rootKey,
                                  EffectSettings** out);
TREMOLO_EXPORT int32_t LoadPreset(const TremoloChar* fileName, const TremoloChar* section, HKEY rootKey,
                                  EffectSettings* record);
TREMOLO_EXPORT int32_t SavePreset(const TremoloChar* fileName, const TremoloChar* section, HKEY rootKey,
                                  EffectSettings* record);
TREMOLO_EXPORT int32_t InitializeXml(enXml* tree, EffectSettings** out);
TREMOLO_EXPORT int32_t SavePresetXml(enXml* tree, EffectSettings* record);
TREMOLO_EXPORT HWND CreateSettingsWindow(HWND parent, EffectSettings* record);
}

static_assert(std::is_same_v<decltype(&PlugInInfo), PlugInInfoFn>);
static_assert(std::is_same_v<decltype(&CopySettings), CopySettingsFn>);
static_assert(std::is_same_v<decltype(&Free), FreeFn>);
static_assert(std::is_same_v<decltype(&SetStreamCallBack), SetStreamCallBackFn>);
static_assert(std::is_same_v<decltype(&OpenStream), OpenStreamFn>);
static_assert(std::is_same_v<decltype(&ProcessStream), ProcessStreamFn>);
static_assert(std::is_same_v<decltype(&CloseStream), CloseStreamFn>);
static_assert(std::is_same_v<decltype(&Initialize), InitializeFn>);
static_assert(std::is_same_v<decltype(&LoadPreset), LoadPresetFn>);
static_assert(std::is_same_v<decltype(&SavePreset), SavePresetFn>);
static_assert(std::is_same_v<decltype(&InitializeXml), InitializeXmlFn>);
static_assert(std::is_same_v<decltype(&SavePresetXml), SavePresetXmlFn>);
static_assert(std::is_same_v<decltype(&CreateSettingsWindow), CreateSettingsWindowFn>);
