#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "tests/xmltree/tree_fixture.h"

using tremolo::platform::SharedAllocate;

namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

Texts AttributeTexts(const enXml& element) {
    Texts texts;
    for (const XmlAttribute& a : element.attributes.Records()) texts.emplace_back(Printable(a.name), Printable(a.value));
    return texts;
}

std::u16string Numbered(const char16_t* stem, std::size_t i) {
    std::u16string text(stem);
    for (const char c : std::to_string(i)) text.push_back(char16_t(c));
    return text;
}

class Attributes : public TreeTest {
protected:
    // Storage of the other side's making: `capacity` records, `count` used.
    void GiveStorage(enXml& element, std::size_t capacity, std::size_t count) {
        auto* first = static_cast<XmlAttribute*>(SharedAllocate(capacity * sizeof(XmlAttribute)));
        for (std::size_t i = 0; i < count; ++i) new (first + i) XmlAttribute{Numbered(u"host", i).c_str(), u"text"};
        element.attributes.first = first;
        element.attributes.last = first + count;
        element.attributes.storageEnd = first + capacity;
    }
};

TEST_F(Attributes, AnElementWithoutAttributesGetsItsFirstRecord) {
    enXml* element = NewElement(u"e");
    WideString text(u"untouched");
    EXPECT_EQ(element->FindAttribute(u"Value"), nullptr);
    EXPECT_FALSE(element->GetAttribute(u"Value", text));
    EXPECT_EQ(text.View(), u"untouched");
    EXPECT_EQ(element->attributes.first, nullptr);

    element->SetAttribute(u"Value", u"1");
    EXPECT_EQ(AttributeTexts(*element), (Texts{{"Value", "1"}}));
    EXPECT_EQ(element->attributes.Capacity(), 1u);
    EXPECT_TRUE(element->GetAttribute(u"VALUE", text));
    EXPECT_EQ(text.View(), u"1");
}

TEST_F(Attributes, SetAttributeOverwritesTheFirstMatchAndKeepsItsSpelling) {
    const struct {
        const char16_t* name;
        Texts expected;
    } cases[] = {
        {u"value", {{"Value", "new"}, {"unit", "ms"}, {"UNIT", "s"}}},
        {u"Unit", {{"Value", "1"}, {"unit", "new"}, {"UNIT", "s"}}},
        {u"Other", {{"Value", "1"}, {"unit", "ms"}, {"UNIT", "s"}, {"Other", "new"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.name));
        enXml* element = NewElement(u"e");
        element->SetAttribute(u"Value", u"1");
        element->SetAttribute(u"unit", u"ms");
        element->attributes.Append(u"UNIT", u"s");  // a second of the same name, as a host may have
        element->SetAttribute(c.name, u"new");
        EXPECT_EQ(AttributeTexts(*element), c.expected);
    }
}

TEST_F(Attributes, GrowthMovesTheRecordsInOrder) {
    // capacity + capacity / 2, or one more when that is no more
    const std::size_t capacities[] = {1, 2, 3, 4, 6, 6, 9, 9, 9, 13, 13, 13, 13, 19};
    enXml* element = NewElement(u"e");
    AttributeList::Proxy* const proxy = element->attributes.proxy;
    Texts expected;
    for (std::size_t i = 0; i < std::size(capacities); ++i) {
        SCOPED_TRACE(i);
        const XmlAttribute* oldFirst = element->attributes.first;
        const std::size_t oldCapacity = element->attributes.Capacity();
        const std::u16string name = Numbered(u"a long attribute name ", i), text = Numbered(u"t", i);
        element->SetAttribute(name.c_str(), text.c_str());
        expected.emplace_back(Printable(name), Printable(text));

        EXPECT_EQ(AttributeTexts(*element), expected);
        EXPECT_EQ(element->attributes.Capacity(), capacities[i]);
        const bool moved = capacities[i] != oldCapacity;
        EXPECT_EQ(element->attributes.first != oldFirst, moved);
        if (moved && oldFirst != nullptr) {
            EXPECT_FALSE(heap.IsLive(oldFirst));
        }
        EXPECT_EQ(element->attributes.proxy, proxy);
        EXPECT_EQ(proxy->list, &element->attributes);
    }
}

TEST_F(Attributes, StorageOfTheOtherSideGrowsByTheSameRule) {
    const struct {
        std::size_t capacity, count, capacityAfter;
    } cases[] = {{1, 1, 2}, {5, 5, 7}, {8, 6, 8}, {2, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.capacity));
        enXml* element = NewElement(u"e");
        GiveStorage(*element, c.capacity, c.count);
        XmlAttribute* const hostFirst = element->attributes.first;
        element->SetAttribute(u"Value", u"1");
        EXPECT_EQ(element->attributes.Count(), c.count + 1);
        EXPECT_EQ(element->attributes.Capacity(), c.capacityAfter);
        EXPECT_EQ(heap.IsLive(hostFirst), c.capacityAfter == c.capacity);
        if (c.count > 0) {
            EXPECT_EQ(Printable(element->attributes.first[0].name), "host0");
        }
    }
}

TEST_F(Attributes, AnAppendThatRunsOutOfMemoryChangesNothing) {
    // Storage full: new storage, two texts for each of the two copied
    // records and two for the new one. Storage with room: the new two.
    for (const bool full : {true, false}) {
        const std::size_t allocationsNeeded = full ? 7 : 2;
        for (std::size_t allocations = 0; allocations < allocationsNeeded; ++allocations) {
            SCOPED_TRACE(std::string(full ? "full, " : "room, ") + std::to_string(allocations));
            enXml* element = NewElement(u"e");
            if (full) {
                element->SetAttribute(u"first name, long", u"first text, long");
                element->SetAttribute(u"second name, long", u"second text, long");
            } else {
                GiveStorage(*element, 3, 2);
            }
            const Texts before = AttributeTexts(*element);
            const XmlAttribute* first = element->attributes.first;
            const WideString name(u"new name, long"), text(u"new text, long");
            const std::size_t liveBefore = heap.LiveBlocks();
            heap.FailAllocationsAfter(allocations);
            EXPECT_THROW(element->SetAttribute(name, text), std::bad_alloc);
            heap.FailAllocationsAfter(SIZE_MAX);
            EXPECT_EQ(AttributeTexts(*element), before);
            EXPECT_EQ(element->attributes.first, first);
            EXPECT_EQ(element->attributes.Count(), 2u);
            EXPECT_EQ(heap.LiveBlocks(), liveBefore);
        }
    }
}

TEST_F(Attributes, ATextFromTheListItselfSurvivesTheMove) {
    enXml* element = NewElement(u"e");
    element->SetAttribute(u"Source", u"a text long enough for the heap");
    element->SetAttribute(u"Copy", element->FindAttribute(u"Source")->value);
    EXPECT_EQ(AttributeTexts(*element),
              (Texts{{"Source", "a text long enough for the heap"}, {"Copy", "a text long enough for the heap"}}));
}

TEST_F(Attributes, AnElementGoesNameFirstThenRecordsValueBeforeNameThenStorageProxyAndNode) {
    enXml* element = enXml::Create();
    element->name = u"an element name";
    element->SetAttribute(u"first name, long", u"first text, long");
    element->SetAttribute(u"second name, long", u"second text, long");
    const XmlAttribute* records = element->attributes.first;
    const std::vector<void*> expected = {
        element->name.buffer.heapText,
        records[0].value.buffer.heapText, records[0].name.buffer.heapText,
        records[1].value.buffer.heapText, records[1].name.buffer.heapText,
        element->attributes.first, element->attributes.proxy, element,
    };
    const std::size_t releasedBefore = heap.Releases().size();
    DestroyNode(&element->node);
    EXPECT_EQ(std::vector<void*>(heap.Releases().begin() + std::ptrdiff_t(releasedBefore), heap.Releases().end()), expected);
}

}  // namespace
