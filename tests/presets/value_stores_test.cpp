// The value-list routines over every type word, in the INI file and tree
// stores, through LoadValues and SaveValues.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "presets/value_list.h"
#include "tests/support/temp_folder.h"
#include "xmltree/xml_tree.h"

namespace {

struct TreeDeleter {
    void operator()(enXml* e) const { DestroyNode(&e->node); }
};
using Tree = std::unique_ptr<enXml, TreeDeleter>;

// One variable of each type word, with the list that addresses them.
struct AllTypes {
    uint32_t dword = 900;
    int32_t integer = -1;
    float single = 0.1234567f;
    double real = 1.0 / 3.0;
    WideString text{u"hello"};
    uint8_t bytes[3] = {1, 171, 255};
    LssValue curve{3, bytes};

    const char16_t* keys[6] = {u"LFrec", u"Neg", u"F", u"D", u"S", u"Curve"};
    void* values[6] = {&dword, &integer, &single, &real, &text, &curve};
    ValueList list() { return {keys, u"DWORD INT FLOAT DOUBLE STRING LSS", values}; }
};


struct IniFile {
    ScratchFolder folder;
    std::u16string name = PluginPath(folder.path("values.ini"));
    PresetStore store() const { return {name.c_str(), u"S", nullptr, nullptr}; }
    std::string text() const { return ReadFileBytes(folder.path("values.ini")); }
};

// Lines of the file without line ends, as 8-bit text whatever its encoding.
std::vector<std::string> Lines(const std::string& bytes) {
    std::string text;
    const bool utf16 = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    for (std::size_t i = utf16 ? 2 : 0; i < bytes.size(); i += utf16 ? 2 : 1) text.push_back(bytes[i]);
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

TEST(IniValueStore, WritesTheTextForms) {
    IniFile ini;
    AllTypes v;
    ASSERT_EQ(SaveValues(ini.store(), v.list()), 1);
    const std::vector<std::string> expected = {"[S]",         "LFrec=900",        "Neg=-1",          "F=0.123457",
                                               "D=0.333333",  "S=hello",          "SIZE_LSS_Curve=3", "DATA_LSS_Curve=01ABFFAB"};
    EXPECT_EQ(Lines(ini.text()), expected);
}

TEST(IniValueStore, ReadsBackWhatItWrote) {
    IniFile ini;
    AllTypes saved;
    saved.text = WideString(u"a text of more than thirty-one characters, kept whole");
    ASSERT_EQ(SaveValues(ini.store(), saved.list()), 1);
    AllTypes loaded;
    loaded.dword = 0, loaded.integer = 0, loaded.single = 0, loaded.real = 0, loaded.text = WideString(u"");
    loaded.curve = {0, nullptr};
    LoadValues(ini.store(), loaded.list());
    EXPECT_EQ(loaded.dword, 900u);
    EXPECT_EQ(loaded.integer, -1);
    EXPECT_EQ(loaded.single, 0.123457f);
    EXPECT_EQ(loaded.real, 0.333333);
    EXPECT_EQ(loaded.text.View(), saved.text.View());
    ASSERT_EQ(loaded.curve.size, 3u);
    EXPECT_EQ(std::vector<uint8_t>(loaded.curve.data, loaded.curve.data + 3), (std::vector<uint8_t>{1, 171, 255}));
    delete[] loaded.curve.data;
}

TEST(IniValueStore, AMissingFileKeepsIntegersAndRoundsNumbersThroughText) {
    IniFile ini;
    AllTypes v;
    v.dword = 80;
    v.single = 3.14159265f;
    LoadValues(ini.store(), v.list());
    EXPECT_EQ(v.dword, 80u);
    EXPECT_EQ(v.single, 3.14159f);
    EXPECT_EQ(v.real, 0.333333);
    EXPECT_EQ(v.text.View(), u"");
    EXPECT_EQ(v.curve.size, 0u);
    EXPECT_NE(v.curve.data, nullptr);  // a new, empty array
    delete[] v.curve.data;
}

TEST(IniValueStore, ADamagedByteBlockLoadsAsZeros) {
    for (const char* data : {"", "DATA_LSS_Curve=01ABFF00\r\n", "DATA_LSS_Curve=01AB\r\n"}) {
        SCOPED_TRACE(data);
        IniFile ini;
        WriteFileBytes(ini.folder.path("values.ini"), std::string("[S]\r\nSIZE_LSS_Curve=3\r\n") + data);
        AllTypes v;
        LoadValues(ini.store(), v.list());
        ASSERT_EQ(v.curve.size, 3u);
        EXPECT_EQ(std::vector<uint8_t>(v.curve.data, v.curve.data + 3), std::vector<uint8_t>(3, 0));
        delete[] v.curve.data;
    }
}

// A block variable that claims a size but has no array: the block's key
// goes, as WritePrivateProfileStruct deletes it for a null block, and a
// load then gives zeros of that size.
TEST(IniValueStore, ABlockWithoutAnArrayDeletesItsKey) {
    IniFile ini;
    WriteFileBytes(ini.folder.path("values.ini"), "[S]\r\nSIZE_LSS_Curve=3\r\nDATA_LSS_Curve=01ABFFAB\r\n");
    AllTypes v;
    v.curve = {4, nullptr};
    ASSERT_EQ(SaveValues(ini.store(), v.list()), 1);
    const std::vector<std::string> lines = Lines(ini.text());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SIZE_LSS_Curve=4"), lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("DATA_LSS"); }), 0);
    LoadValues(ini.store(), v.list());
    ASSERT_EQ(v.curve.size, 4u);
    EXPECT_EQ(std::vector<uint8_t>(v.curve.data, v.curve.data + 4), std::vector<uint8_t>(4, 0));
    delete[] v.curve.data;
}

TEST(ValueStores, WithoutAStoreNothingHappens) {
    AllTypes v;
    EXPECT_EQ(SaveValues({nullptr, u"S", nullptr, nullptr}, v.list()), 1);
    LoadValues({nullptr, u"S", nullptr, nullptr}, v.list());
    EXPECT_EQ(v.dword, 900u);
    EXPECT_EQ(v.curve.data, v.bytes);
}

std::u16string ValueOf(const enXml& node, const char16_t* child) {
    WideString text;
    return node.GetValueString(WideString(child), text) ? std::u16string(text.View()) : u"(none)";
}

TEST(TreeValueStore, WritesOneChildPerEntryAndTwoForBytes) {
    Tree tree(enXml::Create());
    AllTypes v;
    EXPECT_EQ(SaveValues({nullptr, nullptr, nullptr, tree.get()}, v.list()), 1);
    const struct {
        const char16_t* child;
        const char16_t* text;
    } expected[] = {{u"LFrec", u"900"},  {u"Neg", u"-1"},   {u"F", u"0.123457"},         {u"D", u"0.333333"},
                    {u"S", u"hello"},    {u"SIZE_LSS_Curve", u"3"}, {u"DATA_LSS_Curve", u"01ABFF"}};
    coTree* child = tree->node.GetFirstChild();
    for (const auto& e : expected) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(enXml::FromNode(child)->name.View(), e.child);
        EXPECT_EQ(ValueOf(*tree, e.child), e.text);
        child = child->GetNextSibling();
    }
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(tree->FindChild(WideString(u"Curve")), nullptr);
}

TEST(TreeValueStore, ReadsBackWhatItWroteAndOnlyThat) {
    Tree tree(enXml::Create());
    AllTypes saved;
    SaveValues({nullptr, nullptr, nullptr, tree.get()}, saved.list());
    AllTypes loaded;
    loaded.dword = 0, loaded.single = 0, loaded.curve = {0, nullptr};
    LoadValues({nullptr, nullptr, nullptr, tree.get()}, loaded.list());
    EXPECT_EQ(loaded.dword, 900u);
    EXPECT_EQ(loaded.single, 0.123457f);
    ASSERT_EQ(loaded.curve.size, 3u);
    EXPECT_EQ(std::vector<uint8_t>(loaded.curve.data, loaded.curve.data + 3), (std::vector<uint8_t>{1, 171, 255}));
    delete[] loaded.curve.data;

    Tree empty(enXml::Create());
    AllTypes untouched;
    LoadValues({nullptr, nullptr, nullptr, empty.get()}, untouched.list());
    EXPECT_EQ(untouched.dword, 900u);
    EXPECT_EQ(untouched.real, 1.0 / 3.0);  // no child: the variable keeps its value exactly
    EXPECT_EQ(untouched.curve.size, 0u);   // no size child: nothing allocated
    EXPECT_EQ(untouched.curve.data, nullptr);
    EXPECT_EQ(empty->node.GetFirstChild(), nullptr);
}

// A stored block size is only a claim: beyond the limit it loads as no
// array, in either store, however little the file or tree holds.
TEST(ValueStores, ABlockSizeBeyondTheLimitLoadsAsNoArray) {
    const std::string limit = std::to_string(kMaxLssBytes);
    const struct {
        std::string size;
        uint32_t loaded;
    } cases[] = {
        {"-1", 0}, {"4000000000", 0}, {std::to_string(kMaxLssBytes + 1), 0}, {limit, kMaxLssBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        IniFile ini;
        WriteFileBytes(ini.folder.path("values.ini"), "[S]\r\nSIZE_LSS_Curve=" + c.size + "\r\n");
        Tree tree(enXml::Create());
        tree->SetValueString(u"SIZE_LSS_Curve", WideString(std::u16string(c.size.begin(), c.size.end())));
        for (const PresetStore& store : {ini.store(), PresetStore{nullptr, nullptr, nullptr, tree.get()}}) {
            AllTypes v;
            LoadValues(store, v.list());
            EXPECT_EQ(v.curve.size, c.loaded);
            EXPECT_EQ(v.curve.data == nullptr, c.loaded == 0);
            if (v.curve.data != nullptr) {
                EXPECT_EQ(std::count(v.curve.data, v.curve.data + v.curve.size, 0), std::ptrdiff_t(c.loaded));
            }
            delete[] v.curve.data;
        }
    }
}

TEST(TreeValueStore, TheTreeWinsOverTheOtherStores) {
    IniFile ini;
    Tree tree(enXml::Create());
    AllTypes v;
    EXPECT_EQ(SaveValues({ini.name.c_str(), u"S", nullptr, tree.get()}, v.list()), 1);
    EXPECT_NE(tree->node.GetFirstChild(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(ini.folder.path("values.ini")));
}

}  // namespace
