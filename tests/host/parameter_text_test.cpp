// --set reads back every value the host prints, in any spacing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/preset_parameters.h"
#include "tests/host/test_table.h"

namespace {

// Every stored value a kind's range holds: hundredths from its minimum to
// its maximum, a switch's 0 and 1.
std::vector<uint32_t> StoredValuesInRange(const ParameterInfo& parameter) {
    const TremoloKindInfo& kind = KindOf(parameter);
    // A switch is kept as a plain 0 or 1, so the steps of a hundredth below do not apply to it.
    if (!KeptAsHundredths(parameter)) return {0, 1};
    std::vector<uint32_t> values;
    // Adding 0.5 before the cast rounds to the nearest whole; the cast alone would cut 28.999 to
    // 28. At the top it keeps the last value in: with a maximum of 1 the bound is 100.5, so 100 is
    // tried and 101 is not.
    for (auto stored = static_cast<uint32_t>(kind.minimum * 100 + 0.5); stored <= kind.maximum * 100 + 0.5; ++stored)
        values.push_back(stored);
    return values;
}

TEST(ParameterText, EveryPrintedValueReadsBackAsItsStoredValue) {
    for (const ParameterInfo& parameter : Parameters())
        for (const uint32_t stored : StoredValuesInRange(parameter))
            for (const std::string& printed :
                 {RecordValueText(parameter, stored), ReadableValueText(parameter, stored)}) {
                SCOPED_TRACE(std::string(parameter.key) + "=" + printed);
                const ParameterSetting setting = ParseParameterSetting(std::string(parameter.key) + "=" + printed);
                // Compared by address: the parser has to point into the table that Parameters()
                // gives. The outer loop binds a reference for this, since a copy would have an
                // address of its own.
                EXPECT_EQ(setting.parameter, &parameter);
                EXPECT_EQ(setting.stored, stored);
            }
}

TEST(ParameterText, ReadableValuesAreWrittenInTheirOwnDigits) {
    const ParameterInfo& volume = Parameters()[1];
    // The index above rests on the table's order; if that changes, the test stops here.
    ASSERT_STREQ(volume.key, "VolL");
    // As doubles, 0.29 * 100 falls just below 29 and 0.56 * 100 just above 56, so a text worked
    // out that way could show 28 or a tail of digits.
    EXPECT_EQ(ReadableValueText(volume, 29), "29 %");
    EXPECT_EQ(ReadableValueText(volume, 56), "56 %");
}

struct AcceptedForm : NamedCase {
    std::string setting;
    // A std::string, so that EXPECT_EQ compares characters; two C strings would be compared by
    // address.
    std::string key;
    uint32_t stored;
};

class AcceptedForms : public testing::TestWithParam<AcceptedForm> {};

TEST_P(AcceptedForms, GiveTheStoredValue) {
    const ParameterSetting setting = ParseParameterSetting(GetParam().setting);
    EXPECT_EQ(setting.parameter->key, GetParam().key);
    EXPECT_EQ(setting.stored, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedForms,
    testing::Values(AcceptedForm{{"PercentJoined"}, "VolL=50%", "VolL", 50},
                    AcceptedForm{{"PercentSpaced"}, "VolL=50 %", "VolL", 50},
                    AcceptedForm{{"PercentWideSpaced"}, " VolL =  50\t% ", "VolL", 50},
                    AcceptedForm{{"RecordUnits"}, "VolL=0.5", "VolL", 50},
                    AcceptedForm{{"DecimalAsWritten"}, "DryOut=0.29", "DryOut", 29},
                    AcceptedForm{{"FinerDecimalsTruncated"}, "DryOut=0.297", "DryOut", 29},
                    AcceptedForm{{"HertzInAnyCase"}, "LFrec=9hz", "LFrec", 900},
                    AcceptedForm{{"HertzSpaced"}, "RFrec=0.25 Hz", "RFrec", 25},
                    AcceptedForm{{"SwitchOn"}, "InvertL=on", "InvertL", 1},
                    AcceptedForm{{"SwitchOffInCapitals"}, "LockCh=OFF", "LockCh", 0},
                    AcceptedForm{{"SwitchAsDigit"}, "DisMain=1", "DisMain", 1}),
    CaseName());

struct RefusedForm : NamedCase {
    std::string setting;
};

class RefusedForms : public testing::TestWithParam<RefusedForm> {};

TEST_P(RefusedForms, AreRefused) {
    EXPECT_THROW(ParseParameterSetting(GetParam().setting), UsageError);
}

// Some of these differ from an accepted text in one respect: 50 is in range for VolL, so only the
// Hz can refuse it, and InvertL takes 1 but not with a unit.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedForms,
                         testing::Values(RefusedForm{{"OtherKindsUnit"}, "VolL=50 Hz"},
                                         RefusedForm{{"PercentAboveRange"}, "VolL=101%"},
                                         RefusedForm{{"UnitAlone"}, "VolL=%"},
                                         RefusedForm{{"TwoUnits"}, "VolL=50 % %"},
                                         RefusedForm{{"SwitchWithUnit"}, "InvertL=1 %"},
                                         RefusedForm{{"SwitchWordForShare"}, "VolL=on"},
                                         RefusedForm{{"EmptyValue"}, "VolL= "},
                                         RefusedForm{{"OtherWord"}, "InvertL=yes"}),
                         CaseName());

}  // namespace
