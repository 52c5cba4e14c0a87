#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_host.h"
#include "xmltree/xml_tree.h"

namespace {

struct TreeDeleter {
    void operator()(enXml* e) const { DestroyNode(&e->node); }
};
using Tree = std::unique_ptr<enXml, TreeDeleter>;

struct Child {
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    bool operator==(const Child&) const = default;
};

// The node's children as the host sees them: names and attributes in order.
std::vector<Child> ChildrenOf(const enXml& node) {
    std::vector<Child> children;
    for (coTree* c = node.node.GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        const enXml& e = *enXml::FromNode(c);
        Child child{std::u16string(e.name.View()), {}};
        for (const XmlAttribute* a = e.attributes.first; a != e.attributes.last; ++a)
            child.attributes.emplace_back(a->name.View(), a->value.View());
        children.push_back(child);
    }
    return children;
}

Tree NodeWith(const std::vector<Child>& children) {
    Tree tree(enXml::Create());
    for (const Child& c : children) {
        enXml* child = tree->CreateChild(WideString(c.name));
        for (const auto& [name, value] : c.attributes) child->SetAttribute(WideString(name), WideString(value));
    }
    return tree;
}

Record InitializeFrom(enXml* tree) {
    EffectSettings* record = nullptr;
    EXPECT_EQ(Plugin().InitializeXml(tree, &record), 1);
    return Record(record);
}

TEST(XmlPresets, InitializeTakesTheFirstMatchingChildsValue) {
    const struct {
        const char* name;
        std::vector<Child> children;
        double dryOut, volL, volR;
    } cases[] = {
        {"no children", {}, 0.5, 0.8, 0.8},
        {"lower-case name", {{u"dryout", {{u"Value", u"25"}}}}, 0.25, 0.8, 0.8},
        {"attribute name in any case", {{u"VolL", {{u"vAlUe", u"10"}}}}, 0.5, 0.1, 0.8},
        {"no Value attribute", {{u"VolL", {{u"Other", u"10"}}}}, 0.5, 0.8, 0.8},
        {"first of two", {{u"VolR", {{u"Value", u"10"}}}, {u"VolR", {{u"Value", u"20"}}}}, 0.5, 0.8, 0.1},
        {"not a number", {{u"DryOut", {{u"Value", u"abc"}}}}, 0.0, 0.8, 0.8},
        {"negative text", {{u"DryOut", {{u"Value", u"-50"}}}}, 42949672.46, 0.8, 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree = NodeWith(c.children);
        Record record = InitializeFrom(tree.get());
        EXPECT_EQ(record->DryOut, c.dryOut);
        EXPECT_EQ(record->VolL, c.volL);
        EXPECT_EQ(record->VolR, c.volR);
        EXPECT_EQ(record->LFrec, 9.0);
        EXPECT_EQ(ChildrenOf(*tree), c.children);  // reading changes nothing
    }
}

TEST(XmlPresets, SaveIntoAnEmptyNodeAppendsTheNineInTableOrder) {
    Tree tree(enXml::Create());
    Record record = NewDefaultRecord();
    record->DryOut = -0.5;
    ASSERT_EQ(Plugin().SavePresetXml(tree.get(), record.get()), 1);
    const std::vector<Child> expected = {
        {u"DryOut", {{u"Value", u"-50"}}}, {u"VolL", {{u"Value", u"80"}}},   {u"VolR", {{u"Value", u"80"}}},
        {u"LFrec", {{u"Value", u"900"}}},  {u"RFrec", {{u"Value", u"900"}}}, {u"InvertL", {{u"Value", u"0"}}},
        {u"InvertR", {{u"Value", u"0"}}},  {u"DisMain", {{u"Value", u"0"}}}, {u"LockCh", {{u"Value", u"0"}}},
    };
    EXPECT_EQ(ChildrenOf(*tree), expected);
    Record loaded = InitializeFrom(tree.get());
    EXPECT_EQ(loaded->DryOut, 42949672.46);
}

TEST(XmlPresets, SaveOverAnExistingPresetChangesOnlyTheTexts) {
    std::vector<Child> children = {
        {u"Name", {{u"Value", u"Deep"}}},
        {u"LockCh", {{u"Value", u"1"}}},
        {u"VolR", {{u"Value", u"1"}, {u"Comment", u"right"}}},
        {u"VolR", {{u"Value", u"2"}}},
        {u"DryOut", {{u"Unit", u"share"}, {u"value", u"7"}}},
        {u"VolL", {{u"Value", u"3"}}}, {u"LFrec", {{u"Value", u"4"}}}, {u"RFrec", {{u"Value", u"5"}}},
        {u"InvertL", {{u"Value", u"6"}}}, {u"InvertR", {{u"Value", u"7"}}}, {u"DisMain", {{u"Value", u"8"}}},
    };
    Tree tree = NodeWith(children);
    Record record = NewDefaultRecord();
    ASSERT_EQ(Plugin().SavePresetXml(tree.get(), record.get()), 1);
    children[1].attributes[0].second = u"0";
    children[2].attributes[0].second = u"80";   // the first VolR only
    children[4].attributes[1].second = u"50";   // the attribute keeps its spelling
    children[5].attributes[0].second = u"80";
    children[6].attributes[0].second = u"900";
    children[7].attributes[0].second = u"900";
    for (std::size_t i = 8; i < 11; ++i) children[i].attributes[0].second = u"0";
    EXPECT_EQ(ChildrenOf(*tree), children);
}

TEST(XmlPresets, WithoutATreeNothingIsReadOrWritten) {
    Record record = InitializeFrom(nullptr);
    EXPECT_TRUE(SameParameters(*record, *NewDefaultRecord()));
    EXPECT_EQ(Plugin().SavePresetXml(nullptr, record.get()), 1);
    EXPECT_EQ(Plugin().InitializeXml(nullptr, nullptr), 0);
    Tree tree(enXml::Create());
    EXPECT_EQ(Plugin().SavePresetXml(tree.get(), nullptr), 0);
    EXPECT_EQ(tree->node.GetFirstChild(), nullptr);
}

}  // namespace
