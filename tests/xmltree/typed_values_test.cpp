#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "tests/xmltree/tree_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class TypedValues : public TreeTest {
protected:
    void SetUp() override { node = NewElement(u"Preset"); }

    // The text of the value's "Value" attribute, as a host would read it.
    std::string ValueText(const char16_t* valueName) const {
        const enXml* child = node->FindChild(valueName);
        const XmlAttribute* value = child ? child->FindAttribute(u"Value") : nullptr;
        return value ? Printable(value->value) : "<missing>";
    }

    enXml* node = nullptr;
};

TEST_F(TypedValues, IntegersAreWrittenInDecimalAndReadBackToTheSameBits) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        {50, "50"}, {-5, "-5"}, {0, "0"}, {2147483647, "2147483647"},
        {int32_t(0x80000000u), "-2147483648"}, {int32_t(0xFFFFFFFFu), "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        node->SetValueInt(u"DryOut", c.value);
        EXPECT_EQ(ValueText(u"DryOut"), c.text);
        int32_t read = 12345;
        EXPECT_TRUE(node->GetValueInt(u"DryOut", &read));
        EXPECT_EQ(read, c.value);
    }
}

TEST_F(TypedValues, IntegerTextsReadUpToTheFirstOtherUnit) {
    const struct {
        const char16_t* text;
        int32_t value;
    } cases[] = {
        {u"12abc", 12}, {u" 7", 7}, {u"", 0}, {u"\t\r\n-3", -3}, {u"+4", 4}, {u"- 4", 0}, {u"--4", 0},
        {u"007", 7}, {u"0x10", 0}, {u"abc", 0}, {u"1 2", 1},
        // The runtime's other decimal digits: full-width, Arabic-Indic, Devanagari, Thai, Mongolian, mixed.
        {u"\uFF11\uFF12", 12}, {u"-\u0661\u0669", -19}, {u"\u096F\u0966", 90}, {u"\u0E52x", 2},
        {u"\u1819\u1810", 90}, {u"1\uFF10\u06F5", 105}, {u"\u1810\u181A", 0}, {u"\uFF1A", 0}, {u"\u0BE7", 0},
        {u"-2147483648", int32_t(0x80000000u)},
        {u"4294967295", -1},                   // beyond the range: modulo 2^32, the bits of a DWORD
        {u"2147483648", int32_t(0x80000000u)},
        {u"99999999999", 1215752191},
        // White space as the host runtime's iswspace has it, beyond ASCII too.
        {u"\u00A07", 7}, {u"\u30007", 7}, {u"\u20287", 7}, {u"\u16807", 7},
        {u"\u2000\u200A\u2029\u202F\u205F-7", -7},
        {u"\u200B7", 0}, {u"\u00857", 0}, {u"\u001F7", 0}, {u"\uFEFF7", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.text));
        node->SetValueString(u"DryOut", c.text);
        int32_t read = 12345;
        EXPECT_TRUE(node->GetValueInt(u"DryOut", &read));
        EXPECT_EQ(read, c.value);
    }
}

TEST_F(TypedValues, FloatsKeepSixDigitsAndComeBackAsTheNearestFloat) {
    const float denormal = std::numeric_limits<float>::denorm_min();
    const struct {
        float value;
        const char* text;
        float read;
    } cases[] = {
        {0.1f, "0.1", 0.1f}, {1.0f / 3.0f, "0.333333", 0.333333f}, {1e6f, "1e+06", 1e6f},
        {100000.0f, "100000", 100000.0f}, {123456.7f, "123457", 123457.0f}, {0.0001f, "0.0001", 0.0001f},
        {0.00001f, "1e-05", 0.00001f}, {-2.5f, "-2.5", -2.5f}, {FLT_MAX, "3.40282e+38", 3.40282e38f},
        {denormal, "1.4013e-45", denormal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        node->SetValueFloat(u"VolL", c.value);
        EXPECT_EQ(ValueText(u"VolL"), c.text);
        float read = 12345.0f;
        EXPECT_TRUE(node->GetValueFloat(u"VolL", &read));
        EXPECT_EQ(read, c.read);
    }
}

TEST_F(TypedValues, FloatTextsRoundToTheNearestFloat) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char16_t* text;
        float value;
    } cases[] = {
        {u"0.1", 0.1f}, {u" 2.5x", 2.5f}, {u"abc", 0.0f}, {u"", 0.0f}, {u"1e39", infinity},
        {u"-1e39", -infinity}, {u"1e-50", 0.0f}, {u"0.333333333333", 1.0f / 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.text));
        node->SetValueString(u"VolL", c.text);
        float read = 12345.0f;
        EXPECT_TRUE(node->GetValueFloat(u"VolL", &read));
        EXPECT_EQ(read, c.value);
    }
}

TEST_F(TypedValues, DoublesKeepSixDigits) {
    const struct {
        double value;
        const char* text;
        double read;
    } cases[] = {
        {0.123456789, "0.123457", 0.123457}, {1e6, "1e+06", 1e6}, {100000.0, "100000", 100000.0},
        {999999.5, "1e+06", 1e6}, {1.0 / 3.0, "0.333333", 0.333333}, {123456789.0, "1.23457e+08", 1.23457e8},
        {0.000099999, "9.9999e-05", 9.9999e-05}, {1e-300, "1e-300", 1e-300}, {DBL_MAX, "1.79769e+308", 1.79769e308},
        {-0.0, "-0", -0.0}, {900.0, "900", 900.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        node->SetValueDouble(u"LFrec", c.value);
        EXPECT_EQ(ValueText(u"LFrec"), c.text);
        double read = 12345.0;
        EXPECT_TRUE(node->GetValueDouble(u"LFrec", &read));
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(std::signbit(read), std::signbit(c.value));
    }
}

TEST_F(TypedValues, DoubleTextsReadAsNumbersUpToTheirEnd) {
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {{u"1e+006", 1e6}, {u"12abc", 12.0}, {u"-.5", -0.5}, {u"text", 0.0}, {u"1,5", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.text));
        node->SetValueString(u"LFrec", c.text);
        double read = 12345.0;
        EXPECT_TRUE(node->GetValueDouble(u"LFrec", &read));
        EXPECT_EQ(read, c.value);
    }
}

TEST_F(TypedValues, BytesAreWrittenAsUpperCaseHexPairs) {
    const struct {
        Bytes bytes;
        const char* text;
    } cases[] = {
        {{}, ""}, {{0x0A, 0xFF}, "0AFF"}, {{0x01, 0xAB, 0xFF}, "01ABFF"}, {{0x00}, "00"}, {{0x9A, 0xA9}, "9AA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        node->SetValueBytes(u"Curve", c.bytes.data(), int32_t(c.bytes.size()));
        EXPECT_EQ(ValueText(u"Curve"), c.text);
    }
}

TEST_F(TypedValues, EveryByteComesBackFromItsHexPair) {
    Bytes all(256);
    std::string expected;
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = uint8_t(i);
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", unsigned(i));
        expected += pair;
    }
    node->SetValueBytes(u"Curve", all.data(), int32_t(all.size()));
    EXPECT_EQ(ValueText(u"Curve"), expected);
    Bytes read(all.size());
    EXPECT_EQ(node->GetValueBytes(u"Curve", read.data(), int32_t(read.size())), 256);
    EXPECT_EQ(read, all);
}

TEST_F(TypedValues, NoBytesMakeAnEmptyText) {
    const uint8_t bytes[] = {1, 2, 3};
    const struct {
        const char* name;
        const uint8_t* bytes;
        int32_t count;
    } cases[] = {{"count 0", bytes, 0}, {"negative count", bytes, -1}, {"lowest count", bytes, INT32_MIN},
                 {"no bytes", nullptr, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->SetValueString(u"Curve", u"0102");
        node->SetValueBytes(u"Curve", c.bytes, c.count);
        EXPECT_EQ(ValueText(u"Curve"), "");
    }
}

TEST_F(TypedValues, HexTextsDecodeLenientlyAndNoFurtherThanMaxCount) {
    const std::u16string longText(1000, u'7');
    const struct {
        std::u16string text;
        int32_t maxCount;
        Bytes expected;
    } cases[] = {
        {u"0aff", 4, {0x0A, 0xFF}},
        {u"0AF", 4, {0x0A}},  // an odd last unit is not read
        {u"0AFF", 1, {0x0A}},
        {u"0102030405", 3, {1, 2, 3}},
        {u"0AFF", 0, {}},
        {longText, 0, {}},
        {u"0AFF", -3, {}},
        {u"", 4, {}},
        {u"A", 4, {}},
        // Other units: u - '0' when that is at most 9, else (u - 55) mod 16,
        // both as 16-bit unsigned numbers.
        {u"GZgz", 2, {0x03, 0x03}},
        {u"0:", 1, {0x03}},
        {u"9/", 1, {0x98}},
        {u"@F", 1, {0x9F}},
        {u"  ", 1, {0x99}},
        {u"\uFFFF\uFFFF", 1, {0x88}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.text) + ", at most " + std::to_string(c.maxCount));
        node->SetValueString(u"Curve", WideString(c.text));
        constexpr uint8_t kUntouched = 0xEE;
        Bytes buffer(std::size_t(std::max(c.maxCount, 0)) + 4, kUntouched);
        EXPECT_EQ(node->GetValueBytes(u"Curve", buffer.data(), c.maxCount), int32_t(c.expected.size()));
        Bytes expected = c.expected;
        expected.resize(buffer.size(), kUntouched);
        EXPECT_EQ(buffer, expected);
    }
}

TEST_F(TypedValues, SetValueAppendsTheChildOnceAndThenChangesOnlyItsText) {
    node->SetValueInt(u"DryOut", 50);
    ASSERT_EQ(ChildNames(node), Names{"DryOut"});
    const enXml* child = node->FindChild(u"DryOut");
    ASSERT_EQ(child->attributes.Count(), 1u);
    EXPECT_EQ(Printable(child->attributes.first->name), "Value");
    EXPECT_EQ(ValueText(u"DryOut"), "50");

    node->SetValueInt(u"DryOut", 80);
    EXPECT_EQ(ChildNames(node), Names{"DryOut"});
    EXPECT_EQ(child->attributes.Count(), 1u);
    EXPECT_EQ(ValueText(u"DryOut"), "80");
}

TEST_F(TypedValues, NewValuesFollowTheChildrenAndAttributesThatAreThere) {
    enXml* curve = node->CreateChild(u"Curve");
    curve->SetAttribute(u"Unit", u"ms");
    curve->CreateChild(u"Point");
    node->CreateChild(u"Other");
    node->SetValueInt(u"Curve", 3);
    node->SetValueDouble(u"LFrec", 9.0);
    EXPECT_EQ(ChildNames(node), (Names{"Curve", "Other", "LFrec"}));
    EXPECT_EQ(ChildNames(curve), Names{"Point"});
    ASSERT_EQ(curve->attributes.Count(), 2u);
    EXPECT_EQ(Printable(curve->attributes.first[0].value), "ms");
    EXPECT_EQ(Printable(curve->attributes.first[1].name), "Value");
    EXPECT_EQ(ValueText(u"Curve"), "3");
}

TEST_F(TypedValues, NamesMatchWithoutCaseAndKeepTheirSpelling) {
    enXml* child = node->CreateChild(u"DRYOUT");
    child->SetAttribute(u"VALUE", u"25");
    int32_t read = 0;
    EXPECT_TRUE(node->GetValueInt(u"DryOut", &read));
    EXPECT_EQ(read, 25);
    node->SetValueInt(u"DryOut", 7);
    EXPECT_EQ(ChildNames(node), Names{"DRYOUT"});
    ASSERT_EQ(child->attributes.Count(), 1u);
    EXPECT_EQ(Printable(child->attributes.first->name), "VALUE");
    EXPECT_EQ(Printable(child->attributes.first->value), "7");
}

TEST_F(TypedValues, OnlyTheFirstOfTwoChildrenOfOneNameIsReadAndWritten) {
    node->CreateChild(u"VolR")->SetAttribute(u"Value", u"1");
    node->CreateChild(u"VolR")->SetAttribute(u"Value", u"2");
    int32_t read = 0;
    EXPECT_TRUE(node->GetValueInt(u"volr", &read));
    EXPECT_EQ(read, 1);
    node->SetValueInt(u"VolR", 3);
    EXPECT_EQ(Printable(ChildAt(node, 0)->attributes.first->value), "3");
    EXPECT_EQ(Printable(ChildAt(node, 1)->attributes.first->value), "2");
}

TEST_F(TypedValues, ReadersOfMissingValuesCreateNothingAndLeaveTheirOutput) {
    // Each reader answers whether it found the value and whether it left
    // its output as it was.
    struct Outcome {
        bool found, untouched;
    };
    using Reader = std::function<Outcome(const enXml&, const WideString&)>;
    const struct {
        const char* type;
        Reader read;
    } readers[] = {
        {"int", [](const enXml& n, const WideString& k) { int32_t v = 77; const bool f = n.GetValueInt(k, &v); return Outcome{f, v == 77}; }},
        {"float", [](const enXml& n, const WideString& k) { float v = 7.5f; const bool f = n.GetValueFloat(k, &v); return Outcome{f, v == 7.5f}; }},
        {"double", [](const enXml& n, const WideString& k) { double v = 7.5; const bool f = n.GetValueDouble(k, &v); return Outcome{f, v == 7.5}; }},
        {"string", [](const enXml& n, const WideString& k) {
             WideString v(u"before");
             const bool f = n.GetValueString(k, v);
             return Outcome{f, v.View() == u"before"};
         }},
        {"bytes", [](const enXml& n, const WideString& k) {
             uint8_t v[2] = {7, 7};
             const int32_t count = n.GetValueBytes(k, v, 2);
             return Outcome{count != 0, v[0] == 7 && v[1] == 7};
         }},
    };
    node->CreateChild(u"NoValue")->SetAttribute(u"Unit", u"0102");
    for (const auto& r : readers) {
        for (const char16_t* name : {u"Missing", u"NoValue"}) {
            SCOPED_TRACE(std::string(r.type) + " " + Printable(name));
            const Outcome outcome = r.read(*node, name);
            EXPECT_FALSE(outcome.found);
            EXPECT_TRUE(outcome.untouched);
            EXPECT_EQ(ChildNames(node), Names{"NoValue"});
            EXPECT_EQ(node->FindChild(u"NoValue")->attributes.Count(), 1u);
        }
    }
}

TEST_F(TypedValues, StringsAndBytesComeBackWhole) {
    const WideString text(u"a text longer than the inline buffer");
    node->SetValueString(u"Name", text);
    WideString read(u"short");
    EXPECT_TRUE(node->GetValueString(u"name", read));
    EXPECT_EQ(read.View(), text.View());

    const uint8_t curve[] = {1, 171, 255};
    node->SetValueInt(u"SIZE_LSS_Curve", 3);
    node->SetValueBytes(u"DATA_LSS_Curve", curve, 3);
    EXPECT_EQ(ValueText(u"SIZE_LSS_Curve"), "3");
    EXPECT_EQ(ValueText(u"DATA_LSS_Curve"), "01ABFF");
    uint8_t bytes[3] = {};
    EXPECT_EQ(node->GetValueBytes(u"data_lss_curve", bytes, 3), 3);
    EXPECT_EQ(Bytes(bytes, bytes + 3), Bytes(curve, curve + 3));
}

}  // namespace
