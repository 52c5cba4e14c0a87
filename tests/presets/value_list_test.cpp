#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "presets/value_list.h"

namespace {

struct Visited {
    ValueType type;
    std::size_t key, value;  // indexes into the tables passed
    bool operator==(const Visited&) const = default;
};

std::vector<Visited> Walk(const char16_t* types, std::size_t keyCount = 6, std::size_t valueCount = 6) {
    static const char16_t* const kKeys[] = {u"k0", u"k1", u"k2", u"k3", u"k4", u"k5"};
    static int variables[6];
    void* const values[] = {&variables[0], &variables[1], &variables[2],
                            &variables[3], &variables[4], &variables[5]};
    std::vector<Visited> visited;
    const ValueList list{std::span(kKeys, keyCount), types, std::span(values, valueCount)};
    WalkValueList(list, [&](const ValueEntry& e) {
        const auto key = std::size_t(std::find(std::begin(kKeys), std::end(kKeys), e.key) - std::begin(kKeys));
        visited.push_back({e.type, key, std::size_t(static_cast<int*>(e.value) - variables)});
    });
    return visited;
}

TEST(ValueListWalk, WordsKeysAndValuesGoTogether) {
    using T = ValueType;
    const struct {
        const char16_t* types;
        std::vector<T> expected;  // entry i uses key i and value i
    } cases[] = {
        {u"", {}},
        {u"DWORD", {T::DWord}},
        {u"DWORD ", {T::DWord}},  // a trailing space adds nothing
        {u"dword Dword DWORD", {T::DWord, T::DWord, T::DWord}},
        {u"DWORD  DWORD", {T::DWord, T::None, T::DWord}},  // a doubled space: an empty word
        {u" DWORD", {T::None, T::DWord}},
        {u"UINT INT FLOAT DOUBLE STRING LSS", {T::UInt, T::Int, T::Float, T::Double, T::String, T::Lss}},
        {u"lss Strings dwordx DWOR", {T::Lss, T::None, T::None, T::None}},
        {u"DWORD\tDWORD", {T::None}},  // only the space separates
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.types, c.types + std::char_traits<char16_t>::length(c.types)));
        std::vector<Visited> expected;
        for (std::size_t i = 0; i < c.expected.size(); ++i) expected.push_back({c.expected[i], i, i});
        EXPECT_EQ(Walk(c.types), expected);
    }
}

TEST(ValueListWalk, StopsWhereKeysOrValuesRunOut) {
    EXPECT_EQ(Walk(u"INT INT INT INT", 2, 6).size(), 2u);
    EXPECT_EQ(Walk(u"INT INT INT INT", 6, 3).size(), 3u);
    EXPECT_TRUE(Walk(nullptr).empty());
}

TEST(ValueListWalk, TypeWordsFoldOnlyAsciiLetters) {
    EXPECT_EQ(TypeOfWord(u"sTrInG"), ValueType::String);
    EXPECT_EQ(TypeOfWord(u"\u0131nt"), ValueType::None);  // dotless i is not I
    EXPECT_EQ(TypeOfWord(u""), ValueType::None);
}

TEST(ValueListWalk, AListLongerThanAnyFixedBufferIsWalkedWhole) {
    std::u16string types;
    for (int i = 0; i < 400; ++i) types += u"DWORD ";  // 2400 characters
    std::vector<const char16_t*> keys(400, u"k");
    std::vector<uint32_t> variables(400);
    std::vector<void*> values;
    for (uint32_t& v : variables) values.push_back(&v);
    std::size_t visited = 0;
    WalkValueList(ValueList{keys, types.c_str(), values}, [&](const ValueEntry& e) {
        EXPECT_EQ(e.value, values[visited]);
        ++visited;
    });
    EXPECT_EQ(visited, 400u);
}

TEST(ValueList, LssKeysCarryTheirPrefixes) {
    EXPECT_EQ(LssSizeKey(u"Curve"), u"SIZE_LSS_Curve");
    EXPECT_EQ(LssDataKey(u"Curve"), u"DATA_LSS_Curve");
}

}  // namespace
