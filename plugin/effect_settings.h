// The effect record and the parameter table that every preset store walks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "plugin/host_contract.h"
#include "plugin/stored_values.h"
#include "plugin/tremolo_parameters.h"

// The record's values are computed as exactly as the kernel computes with
// them; a target that misses the kernel's usage requirement would use x87.
#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "link tremolo_exact_arithmetic: the record's doubles must be SSE2's on i686"
#endif

// An effect instance and a preset's value set at once. The host only holds
// the pointer; the settings window writes the parameter fields from its own
// thread while the audio thread reads them, so both sides go through
// LoadRelaxed/StoreRelaxed (plugin/relaxed_field.h).
//
//  32-bit layout           64-bit layout
//   0 DryOut                0 .. 56 as on 32-bit
//   8 LFrec
//  16 RFrec
//  24 VolL
//  32 VolR
//  40 LockCh
//  44 DisMain
//  48 InvertL
//  52 InvertR
//  56 BlockIndex
//  60 SampleRate
//  64 CallBack             64 CallBack
//  68 CallBackContext      72 CallBackContext
//  72 Stream               80 Stream
//  80 end                  88 end
struct EffectSettings {
    double DryOut;  // share of the unprocessed sample added to the output
    double LFrec;   // oscillator frequency of channel 0, Hz
    double RFrec;   // oscillator frequency of channel 1, Hz
    double VolL;    // gain of the modulated signal, channel 0
    double VolR;    // gain of the modulated signal, channel 1
    int32_t LockCh;   // the window keeps channel 1 equal to channel 0
    int32_t DisMain;  // nonzero: no unprocessed share
    int32_t InvertL;  // nonzero: channel 0 negated
    int32_t InvertR;  // nonzero: channel 1 negated
    uint32_t BlockIndex;  // blocks processed since creation, load or (re)open
    uint32_t SampleRate;  // of the open stream; unset before the first open
    StreamCallBack CallBack;
    void* CallBackContext;
    StreamBuffer* Stream;  // the StreamState while a stream is open
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(EffectSettings) == 80);
static_assert(offsetof(EffectSettings, CallBack) == 64);
static_assert(offsetof(EffectSettings, CallBackContext) == 68);
static_assert(offsetof(EffectSettings, Stream) == 72);
#elif UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(EffectSettings) == 88);
static_assert(offsetof(EffectSettings, CallBack) == 64);
static_assert(offsetof(EffectSettings, CallBackContext) == 72);
static_assert(offsetof(EffectSettings, Stream) == 80);
#endif
static_assert(offsetof(EffectSettings, DryOut) == 0);
static_assert(offsetof(EffectSettings, LFrec) == 8);
static_assert(offsetof(EffectSettings, RFrec) == 16);
static_assert(offsetof(EffectSettings, VolL) == 24);
static_assert(offsetof(EffectSettings, VolR) == 32);
static_assert(offsetof(EffectSettings, LockCh) == 40);
static_assert(offsetof(EffectSettings, DisMain) == 44);
static_assert(offsetof(EffectSettings, InvertL) == 48);
static_assert(offsetof(EffectSettings, InvertR) == 52);
static_assert(offsetof(EffectSettings, BlockIndex) == 56);
static_assert(offsetof(EffectSettings, SampleRate) == 60);

// How a parameter is held in a preset store.
enum class StoredForm {
    Hundredths = TREMOLO_STORED_HUNDREDTHS,  // a double kept as value x 100, truncated
    Flag = TREMOLO_STORED_FLAG,              // an integer flag kept as its 32 bits
};

// One row of the parameter table: the published description
// (plugin/tremolo_parameters.h) with the record field it stands for.
struct ParameterDescriptor {
    const char16_t* key;
    StoredForm form;
    uint32_t defaultStored;
    double EffectSettings::*realField;     // for StoredForm::Hundredths
    int32_t EffectSettings::*flagField;    // for StoredForm::Flag
    const TremoloParameterInfo* info;      // kind, label, description

    constexpr const TremoloKindInfo& kind() const { return TremoloKinds[info->kind]; }
    // The settings window's alone: the sound does not depend on it.
    constexpr bool windowOnly() const { return info->scope == TREMOLO_SCOPE_WINDOW; }
};

// The table's stored scale of a form, which every kind kept in it shares.
constexpr double StoredScaleOf(StoredForm form) {
    for (const TremoloKindInfo& kind : TremoloKinds)
        if (static_cast<StoredForm>(kind.storedForm) == form) return kind.storedScale;
    return 0.0;
}
static_assert([] {
    for (const TremoloKindInfo& kind : TremoloKinds)
        if (kind.storedScale != StoredScaleOf(static_cast<StoredForm>(kind.storedForm))) return false;
    return StoredScaleOf(StoredForm::Flag) == 1.0;  // a flag's integer is its value
}());

inline constexpr std::size_t kParameterCount = TREMOLO_PARAMETER_COUNT;

namespace tremolo::plugin::detail {
constexpr double EffectSettings::*RealField(double EffectSettings::*field) { return field; }
constexpr double EffectSettings::*RealField(int32_t EffectSettings::*) { return nullptr; }
constexpr int32_t EffectSettings::*FlagField(double EffectSettings::*) { return nullptr; }
constexpr int32_t EffectSettings::*FlagField(int32_t EffectSettings::*field) { return field; }

template <std::size_t... I>
constexpr auto ParameterTable(std::index_sequence<I...>) {
    constexpr double EffectSettings::*realFields[] = {
#define TREMOLO_REAL_FIELD_(key, kind, defaultStored, label, description) RealField(&EffectSettings::key),
        TREMOLO_PARAMETER_ROWS(TREMOLO_REAL_FIELD_)
#undef TREMOLO_REAL_FIELD_
    };
    constexpr int32_t EffectSettings::*flagFields[] = {
#define TREMOLO_FLAG_FIELD_(key, kind, defaultStored, label, description) FlagField(&EffectSettings::key),
        TREMOLO_PARAMETER_ROWS(TREMOLO_FLAG_FIELD_)
#undef TREMOLO_FLAG_FIELD_
    };
    constexpr const char16_t* keys[] = {
#define TREMOLO_WIDE_KEY_(key, kind, defaultStored, label, description) u"" #key,
        TREMOLO_PARAMETER_ROWS(TREMOLO_WIDE_KEY_)
#undef TREMOLO_WIDE_KEY_
    };
    return std::array<ParameterDescriptor, sizeof...(I)>{{
        {keys[I], static_cast<StoredForm>(TremoloKinds[TremoloParameters[I].kind].storedForm),
         TremoloParameters[I].defaultStored, realFields[I], flagFields[I], &TremoloParameters[I]}...}};
}
}  // namespace tremolo::plugin::detail

// Presets hold the parameters in this order, which differs from the record's.
inline constexpr std::array<ParameterDescriptor, kParameterCount> kParameterTable =
    tremolo::plugin::detail::ParameterTable(std::make_index_sequence<kParameterCount>{});

// The table's row of a record field; kParameterCount for a field it lacks.
constexpr std::size_t RowOf(double EffectSettings::*field) {
    std::size_t row = 0;
    while (row < kParameterCount && kParameterTable[row].realField != field) ++row;
    return row;
}
constexpr std::size_t RowOf(int32_t EffectSettings::*field) {
    std::size_t row = 0;
    while (row < kParameterCount && kParameterTable[row].flagField != field) ++row;
    return row;
}

// A row's kind must name the stored form its record field can hold.
static_assert([] {
    for (const ParameterDescriptor& p : kParameterTable)
        if ((p.realField != nullptr) != (p.form == StoredForm::Hundredths) ||
            (p.flagField != nullptr) != (p.form == StoredForm::Flag))
            return false;
    return true;
}());

namespace tremolo::plugin::detail {
template <std::size_t... I>
constexpr std::array<const char16_t*, kParameterCount> KeysOf(std::index_sequence<I...>) {
    return {kParameterTable[I].key...};
}
constexpr std::size_t CountWords(const char16_t* text) {
    std::size_t words = 1;
    for (; *text; ++text) words += *text == u' ';
    return words;
}
}  // namespace tremolo::plugin::detail

// Key names in table order, for the value-list routines.
inline constexpr std::array<const char16_t*, kParameterCount> ParameterKeys =
    tremolo::plugin::detail::KeysOf(std::make_index_sequence<kParameterCount>{});

// The type word of each value in table order, separated by single spaces.
inline constexpr char16_t ParameterTypes[] = u"DWORD DWORD DWORD DWORD DWORD DWORD DWORD DWORD DWORD";
static_assert(tremolo::plugin::detail::CountWords(ParameterTypes) == kParameterCount);

StoredValues DefaultStoredValues();

// Stored integer -> double: taken as unsigned, divided by the hundredths'
// stored scale (100).
double LoadConversion(uint32_t stored);
// Double -> stored integer: x 100, truncated toward zero to 64 bits, low 32
// bits kept. NaN stores 0; a product beyond the 64-bit range stores the low
// bits of the nearest end.
uint32_t SaveConversion(double value);

// Sets the nine parameters from stored values, each field written once.
void StoredToRecord(const StoredValues& stored, EffectSettings& record);
// Forms stored values from the nine parameters, each field read once.
StoredValues RecordToStored(const EffectSettings& record);

// Copies the nine parameters, each field read and written once.
void CopyParameters(const EffectSettings& source, EffectSettings& target);

// A zeroed record: no callback, no stream, oscillator at position 0.
// Throws std::bad_alloc when memory runs out; released by DeleteEffectSettings.
EffectSettings* NewEffectSettings();
void DeleteEffectSettings(EffectSettings* record);
