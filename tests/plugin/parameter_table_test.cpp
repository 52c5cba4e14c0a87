/*
 * Checks the tremolo's parameter table and the conversions built on it, which carry 32-bit stored
 * values to and from the fields of an EffectSettings record. Expected keys, defaults, ranges and
 * units are written out here by hand rather than read from the table, so a change to one of them
 * fails a test. The functions with C linkage hand back the same tables as seen by a C compiler,
 * and the two views are compared field by field. The later tests take the conversions first on
 * single values, then on whole records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "plugin/effect_settings.h"

// C linkage has to match the C source that defines these four; with C++ name mangling they would
// not link.
extern "C" const TremoloParameterInfo* ParametersSeenFromC(void);
extern "C" const TremoloKindInfo* KindsSeenFromC(void);
extern "C" const char* KeyOfRowSeenFromC(int row);
extern "C" int ScopeOfRowSeenFromC(int row);

namespace {

TEST(ParameterTable, KeysAndDefaultsInPresetOrder) {
    const char16_t* keys[] = {u"DryOut", u"VolL", u"VolR", u"LFrec", u"RFrec",
                              u"InvertL", u"InvertR", u"DisMain", u"LockCh"};
    // The first five are hundredths, so 50 means 0.5 and 900 means 9.0; the last four are flags,
    // stored as they are.
    const StoredValues defaults{50, 80, 80, 900, 900, 0, 0, 0, 0};
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::u16string(ParameterKeys[i]), keys[i]);
    }
    EXPECT_EQ(DefaultStoredValues(), defaults);
    EXPECT_EQ(std::u16string(ParameterTypes), u"DWORD DWORD DWORD DWORD DWORD DWORD DWORD DWORD DWORD");
}

TEST(ParameterTable, KindsGiveFormsRangesAndUnits) {
    const struct {
        const char* key;
        StoredForm form;
        double minimum, maximum;
        std::string unit;
    } cases[] = {
        {"DryOut", StoredForm::Hundredths, 0.0, 1.0, "%"},   {"VolL", StoredForm::Hundredths, 0.0, 1.0, "%"},
        {"VolR", StoredForm::Hundredths, 0.0, 1.0, "%"},     {"LFrec", StoredForm::Hundredths, 0.1, 100.0, "Hz"},
        {"RFrec", StoredForm::Hundredths, 0.1, 100.0, "Hz"}, {"InvertL", StoredForm::Flag, 0.0, 1.0, ""},
        {"InvertR", StoredForm::Flag, 0.0, 1.0, ""},         {"DisMain", StoredForm::Flag, 0.0, 1.0, ""},
        {"LockCh", StoredForm::Flag, 0.0, 1.0, ""},
    };
    // One index walks both arrays, so cases has to list the parameters in table order, one entry
    // for each.
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const ParameterDescriptor& p = kParameterTable[i];
        SCOPED_TRACE(cases[i].key);
        EXPECT_STREQ(p.info->key, cases[i].key);
        EXPECT_EQ(p.form, cases[i].form);
        EXPECT_EQ(p.kind().minimum, cases[i].minimum);
        EXPECT_EQ(p.kind().maximum, cases[i].maximum);
        EXPECT_EQ(p.kind().unit, cases[i].unit);
        // The wording of labels and descriptions is left open here; an empty one fails.
        EXPECT_NE(std::string(p.info->label), "");
        EXPECT_NE(std::string(p.info->description), "");
    }
}

// A C host reads the same bytes: same layout, same values.
TEST(ParameterTable, CompiledAsCTheTableIsTheSame) {
    const TremoloParameterInfo* fromC = ParametersSeenFromC();
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const TremoloParameterInfo& p = *kParameterTable[i].info;
        SCOPED_TRACE(p.key);
        // Strings are compared by their characters, since the C and C++ views may point at
        // separate copies.
        EXPECT_STREQ(fromC[i].key, p.key);
        EXPECT_EQ(fromC[i].kind, p.kind);
        EXPECT_EQ(fromC[i].defaultStored, p.defaultStored);
        EXPECT_STREQ(fromC[i].label, p.label);
        EXPECT_STREQ(fromC[i].description, p.description);
    }
    for (int k = 0; k < TREMOLO_KIND_COUNT; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(KindsSeenFromC()[k].storedForm, TremoloKinds[k].storedForm);
        EXPECT_EQ(KindsSeenFromC()[k].minimum, TremoloKinds[k].minimum);
        EXPECT_EQ(KindsSeenFromC()[k].maximum, TremoloKinds[k].maximum);
        EXPECT_STREQ(KindsSeenFromC()[k].unit, TremoloKinds[k].unit);
        EXPECT_EQ(KindsSeenFromC()[k].unitScale, TremoloKinds[k].unitScale);
    }
}

// The stored scale and the scope, the fields after the first versions'.
TEST(ParameterTable, KindsGiveStoredScalesAndRowsTheirScope) {
    // Indexed by kind: a value times its scale gives the stored number, so 0.5 at scale 100 is
    // stored as 50, while a flag at scale 1 keeps its number.
    const double scales[TREMOLO_KIND_COUNT] = {100.0, 100.0, 1.0};
    for (int k = 0; k < TREMOLO_KIND_COUNT; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(TremoloKinds[k].storedScale, scales[k]);
        EXPECT_EQ(KindsSeenFromC()[k].storedScale, scales[k]);
    }
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const ParameterDescriptor& p = kParameterTable[i];
        SCOPED_TRACE(p.info->key);
        // LockCh is the one row expected to have window scope; the other eight belong to the
        // sound.
        const bool link = std::string(p.info->key) == "LockCh";
        EXPECT_EQ(p.windowOnly(), link);
        EXPECT_EQ(ParametersSeenFromC()[i].scope, link ? TREMOLO_SCOPE_WINDOW : TREMOLO_SCOPE_SOUND);
        // The scopes come from the macro with every column and the keys from the five-column one,
        // so this also shows that both expand their rows in the table's order.
        EXPECT_EQ(ScopeOfRowSeenFromC(static_cast<int>(i)), p.info->scope);
        EXPECT_STREQ(KeyOfRowSeenFromC(static_cast<int>(i)), p.info->key);
    }
}

TEST(ParameterTable, DefaultsGiveTheDefaultRecord) {
    EffectSettings record{};
    StoredToRecord(DefaultStoredValues(), record);
    EXPECT_EQ(record.DryOut, 0.5);
    EXPECT_EQ(record.VolL, 0.8);
    EXPECT_EQ(record.VolR, 0.8);
    EXPECT_EQ(record.LFrec, 9.0);
    EXPECT_EQ(record.RFrec, 9.0);
    // The OR of the four flags is zero only if each of them is zero.
    EXPECT_EQ(record.InvertL | record.InvertR | record.DisMain | record.LockCh, 0);
}

// Equality is exact because a correctly rounded division by 100 gives the same double as the
// decimal literal. The stored value is read as unsigned: 4294967246, the bits of -50, becomes
// 42949672.46 and not -0.5.
TEST(ParameterTable, LoadConversionDividesTheUnsignedValue) {
    const struct {
        uint32_t stored;
        double value;
    } cases[] = {{50, 0.5}, {900, 9.0}, {1, 0.01}, {0, 0.0}, {28, 0.28},
                 {4294967295u, 42949672.95}, {4294967246u, 42949672.46}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(LoadConversion(c.stored), c.value);
    }
}

// The product with 100 is cut towards zero, not rounded: 0.29 * 100 is slightly below 29 in binary
// and is stored as 28. A negative product keeps its low 32 bits, so -0.5 gives -50, which is
// 4294967246 unsigned.
TEST(ParameterTable, SaveConversionTruncatesTheProduct) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        uint32_t stored;
    } cases[] = {
        {0.5, 50}, {9.0, 900}, {0.29, 28}, {0.57, 56}, {0.58, 57}, {0.0, 0}, {-0.0, 0},
        {-0.5, 4294967246u}, {0.009, 0}, {-0.009, 0},
        {42949672.95, 4294967295u},  // the largest stored value round-trips
        {42949672.96, 0},            // 2^32 wraps to its low bits
        // Past the 64-bit range: the low bits of the range's nearest end.
        {inf, 0xFFFFFFFFu}, {1e300, 0xFFFFFFFFu}, {-inf, 0}, {-1e300, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SaveConversion(c.value), c.stored);
    }
}

// Flags are neither scaled nor reduced to 0 and 1: 7 stays 7, and 0xFFFFFFFF reads as -1 in the
// signed field and returns to the same bits.
TEST(ParameterTable, FlagsTravelAsTheirBits) {
    EffectSettings record{};
    StoredValues stored = DefaultStoredValues();
    stored[5] = 7;            // InvertL
    stored[8] = 0xFFFFFFFFu;  // LockCh
    StoredToRecord(stored, record);
    EXPECT_EQ(record.InvertL, 7);
    EXPECT_EQ(record.LockCh, -1);
    EXPECT_EQ(RecordToStored(record), stored);
}

TEST(ParameterTable, RecordToStoredReadsEveryField) {
    EffectSettings record{};
    record.DryOut = 0.29;
    record.VolL = 0.1;
    record.VolR = 0.2;
    record.LFrec = 1.5;
    record.RFrec = 100.0;
    record.InvertL = 1;
    record.InvertR = 2;
    record.DisMain = 3;
    record.LockCh = 4;
    // No two fields give the same number, so a swapped or skipped field shows up.
    EXPECT_EQ(RecordToStored(record), (StoredValues{28, 10, 20, 150, 10000, 1, 2, 3, 4}));
}

TEST(ParameterTable, CopyParametersTakesExactlyTheNine) {
    EffectSettings source{};
    StoredToRecord(StoredValues{1, 2, 3, 4, 5, 6, 7, 8, 9}, source);
    source.DryOut = 1.0 / 3.0;  // not representable in hundredths: must copy exactly
    source.BlockIndex = 77;
    source.SampleRate = 44100;
    EffectSettings target{};
    CopyParameters(source, target);
    EXPECT_EQ(target.DryOut, source.DryOut);
    // Covers the other eight parameters; by itself it would miss a DryOut that went through
    // hundredths, as 1/3 and 0.33 are both stored as 33.
    EXPECT_EQ(RecordToStored(target), RecordToStored(source));
    EXPECT_EQ(target.BlockIndex, 0u);
    EXPECT_EQ(target.SampleRate, 0u);
}

}  // namespace
