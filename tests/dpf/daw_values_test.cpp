// The DAW parameters' units, which the plug-in and its window share: a
// share as a percent, a rate in hertz. What a host sets is the record a
// preset of the same value gives, and what the window sends comes back as
// it showed it.
#include "dpf/daw_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/scale_mapping.h"

namespace {

constexpr const PluginVariant& kStereo = kPluginVariants[1];

using DawValues = std::array<float, kMaxDawParameters>;

DawValues Defaults() {
    DawValues values{};
    for (uint32_t i = 0; i < DawParameterCount(kStereo); ++i) values[i] = DawDefaultValue(kStereo, i);
    return values;
}

// The record as the plug-in reads it from the DAW values.
EffectSettings RecordOf(const DawValues& values) {
    std::array<float, kMaxControlPorts> controls{};
    std::array<const float*, kMaxControlPorts> pointers{};
    for (uint32_t i = 0; i < kStereo.controls.size(); ++i) {
        controls[i] = ToRecordControl(kStereo, i, values[i]);
        pointers[i] = &controls[i];
    }
    EffectSettings record{};
    ControlReader(kStereo).Read(pointers, record);
    return record;
}

void ExpectSameParameters(const EffectSettings& expected, const EffectSettings& actual) {
    for (const ParameterDescriptor& p : kParameterTable) {
        SCOPED_TRACE(SymbolOf(p));
        if (p.form == StoredForm::Hundredths)
            EXPECT_EQ(actual.*p.realField, expected.*p.realField);
        else
            EXPECT_EQ(actual.*p.flagField, expected.*p.flagField);
    }
}

// The stored form's value as a host's generic control shows and sets it:
// hundredths of a share are its percent, a rate's its hundredths of a hertz.
float ShownValue(const ParameterDescriptor& p, uint32_t stored) {
    if (p.form == StoredForm::Flag) return static_cast<float>(stored);
    return static_cast<float>(p.info->kind == TREMOLO_KIND_SHARE ? stored : stored / 100.0);
}

TEST(DawValues, AreWhatGenericControlsShow) {
    const struct {
        const char* key;
        uint32_t stored;
        float shown;
    } cases[] = {{"DryOut", 50, 50.0f}, {"VolL", 80, 80.0f}, {"VolR", 0, 0.0f},     {"VolR", 100, 100.0f},
                 {"LFrec", 3333, 33.33f}, {"RFrec", 10, 0.1f}, {"InvertL", 1, 1.0f}, {"LockCh", 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        for (const ParameterDescriptor& p : kParameterTable)
            if (SymbolOf(p) == c.key) {
                EXPECT_EQ(DawValueOfRecord(p, RecordValueOfStored(p, c.stored)), c.shown);
            }
    }
}

// Every value a preset can hold, set in the DAW's units, is the record that
// preset gives, and so the same output bits: 50 % sounds as 0.5.
TEST(DawValues, SetByAHostAreThePresetsRecord) {
    for (uint32_t index = 0; index < kStereo.controls.size(); ++index) {
        const ParameterDescriptor& p = kParameterTable[kStereo.controls[index]];
        SCOPED_TRACE(SymbolOf(p));
        const TremoloKindInfo& kind = p.kind();
        const auto lowest = static_cast<uint32_t>(std::lround(kind.minimum * kind.storedScale));
        const auto highest = static_cast<uint32_t>(std::lround(kind.maximum * kind.storedScale));
        for (uint32_t stored = lowest; stored <= highest; ++stored) {
            DawValues values = Defaults();
            values[index] = ShownValue(p, stored);
            const EffectSettings record = RecordOf(values);
            StoredValues preset = DefaultStoredValues();
            preset[kStereo.controls[index]] = stored;
            EffectSettings expected{};
            StoredToRecord(preset, expected);
            ExpectSameParameters(expected, record);
            if (HasFailure()) return;
        }
    }
}

// The defaults and each bundled program, as the plug-in loads them.
TEST(DawValues, OfTheProgramsAreThePresetsRecords) {
    EffectSettings defaults{};
    StoredToRecord(DefaultStoredValues(), defaults);
    ExpectSameParameters(defaults, RecordOf(Defaults()));
    for (uint32_t i = 0; i < ProgramCount(kStereo); ++i) {
        const BundledProgram& program = ProgramAt(kStereo, i);
        SCOPED_TRACE(program.name);
        DawValues values = Defaults();
        for (uint32_t index = 0; index < BypassIndex(kStereo); ++index)
            values[index] = DawProgramValue(kStereo, program, index);
        EffectSettings expected{};
        StoredToRecord(program.values, expected);
        ExpectSameParameters(expected, RecordOf(values));
    }
}

// The window's sliders keep the record's units: each position's value
// reaches the host (a share as a whole percent) and comes back as the value
// that slider showed.
TEST(DawValues, FromTheWindowComeBackAsSent) {
    for (uint32_t index = 0; index < kStereo.controls.size(); ++index) {
        const TremoloParameterKind kind = kParameterTable[kStereo.controls[index]].info->kind;
        if (kind == TREMOLO_KIND_SWITCH) continue;
        SCOPED_TRACE(index);
        const tremolo::ui::PositionRange range = tremolo::ui::PositionsOf(kind);
        for (int32_t position = range.top; position <= range.bottom; ++position) {
            const auto control = static_cast<float>(tremolo::ui::ValueAt(kind, position));
            const float sent = ToDawValue(kStereo, index, control);
            if (kind == TREMOLO_KIND_SHARE) {
                ASSERT_EQ(sent, static_cast<float>(range.bottom - position)) << position;
            }
            const float back = ToRecordControl(kStereo, index, sent);
            ASSERT_EQ(back, control) << position;
            ASSERT_EQ(tremolo::ui::PositionOf(kind, back), position);
        }
    }
    // The processor's own parameters, the bypass and the outputs pass as they are.
    for (uint32_t index = kStereo.controls.size(); index < DawParameterCount(kStereo); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ToDawValue(kStereo, index, 10.5f), 10.5f);
        EXPECT_EQ(ToRecordControl(kStereo, index, 10.5f), 10.5f);
    }
}

}  // namespace
