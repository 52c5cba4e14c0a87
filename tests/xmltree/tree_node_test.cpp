#include <gtest/gtest.h>

#include <map>
#include <new>
#include <set>
#include <string_view>

#include "tests/xmltree/tree_fixture.h"

using tremolo::platform::SharedAllocate;
using tremolo::platform::SharedRelease;

namespace {

std::u16string Wide(std::string_view name) { return std::u16string(name.begin(), name.end()); }

class TreeLinks : public TreeTest {
protected:
    enXml* ParentOf(const Names& names) {
        enXml* parent = NewElement(u"Parent");
        for (const std::string& name : names) parent->CreateChild(Wide(name).c_str());
        return parent;
    }
};

// A child taken from each place in a list, and the list it leaves.
const struct {
    Names list;
    const char* taken;
    Names rest;
} kChildTaken[] = {
    {{"a", "b", "c"}, "a", {"b", "c"}},
    {{"a", "b", "c"}, "b", {"a", "c"}},
    {{"a", "b", "c"}, "c", {"a", "b"}},
    {{"a"}, "a", {}},
};

TEST_F(TreeLinks, AddChildLinksBehindAfterOrAtTheEnd) {
    const struct {
        const char* after;  // a child's name, "stranger" (in no list) or null
        Names expected;
    } cases[] = {
        {nullptr, {"a", "b", "c", "d"}},
        {"a", {"a", "d", "b", "c"}},
        {"b", {"a", "b", "d", "c"}},
        {"c", {"a", "b", "c", "d"}},
        {"stranger", {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after ? c.after : "null");
        enXml* parent = ParentOf({"a", "b", "c"});
        enXml* stranger = NewElement(u"stranger");
        const std::u16string after = c.after ? Wide(c.after) : u"";
        coTree* afterNode = !c.after ? nullptr : after == u"stranger" ? &stranger->node : &parent->FindChild(after.c_str())->node;
        enXml* d = NewElement(u"d");
        parent->node.AddChild(&d->node, afterNode);
        EXPECT_EQ(ChildNames(parent), c.expected);
        EXPECT_EQ(stranger->node.parent, nullptr);
    }
}

TEST_F(TreeLinks, AddChildIntoAnEmptyListMakesTheOnlyChild) {
    for (const bool withStranger : {false, true}) {
        enXml* parent = NewElement(u"Parent");
        enXml* stranger = NewElement(u"stranger");
        enXml* child = NewElement(u"only");
        parent->node.AddChild(&child->node, withStranger ? &stranger->node : nullptr);
        EXPECT_EQ(ChildNames(parent), Names{"only"});
        EXPECT_EQ(parent->node.firstChild, &child->node);
        EXPECT_EQ(child->node.nextSibling, nullptr);
    }
}

TEST_F(TreeLinks, AddChildMovesANodeFromItsParent) {
    for (const auto& c : kChildTaken) {
        SCOPED_TRACE(c.taken);
        enXml* oldParent = ParentOf(c.list);
        enXml* newParent = ParentOf({"x", "y"});
        enXml* moved = oldParent->FindChild(Wide(c.taken).c_str());
        newParent->node.AddChild(&moved->node, &newParent->FindChild(u"x")->node);
        EXPECT_EQ(ChildNames(oldParent), c.rest);
        EXPECT_EQ(ChildNames(newParent), (Names{"x", c.taken, "y"}));
    }
}

TEST_F(TreeLinks, AddChildOfOwnChildMovesItWithinTheList) {
    enXml* parent = ParentOf({"a", "b", "c"});
    parent->node.AddChild(&parent->FindChild(u"a")->node, &parent->FindChild(u"c")->node);
    EXPECT_EQ(ChildNames(parent), (Names{"b", "c", "a"}));
    parent->node.AddChild(&parent->FindChild(u"b")->node, &parent->FindChild(u"b")->node);  // after itself: the end
    EXPECT_EQ(ChildNames(parent), (Names{"c", "a", "b"}));
}

TEST_F(TreeLinks, AddChildRefusesNullAndCycles) {
    enXml* root = ParentOf({"a"});
    enXml* a = root->FindChild(u"a");
    enXml* b = a->CreateChild(u"b");
    root->node.AddChild(nullptr, nullptr);
    a->node.AddChild(&a->node, nullptr);
    b->node.AddChild(&a->node, nullptr);
    b->node.AddChild(&root->node, nullptr);
    EXPECT_EQ(ChildNames(root), Names{"a"});
    EXPECT_EQ(ChildNames(a), Names{"b"});
    EXPECT_EQ(ChildNames(b), Names{});
    EXPECT_EQ(root->node.parent, nullptr);
}

TEST_F(TreeLinks, RemoveChildClosesTheGap) {
    for (const auto& c : kChildTaken) {
        SCOPED_TRACE(c.taken);
        enXml* parent = ParentOf(c.list);
        enXml* removed = parent->FindChild(Wide(c.taken).c_str());
        parent->node.RemoveChild(&removed->node);
        EXPECT_EQ(ChildNames(parent), c.rest);
        EXPECT_EQ(parent->node.firstChild == nullptr, c.rest.empty());
        EXPECT_EQ(removed->node.parent, nullptr);
        EXPECT_EQ(removed->node.nextSibling, nullptr);
        Destroy(removed);
    }
}

TEST_F(TreeLinks, RemoveChildOfANodeThatIsNoChildChangesNothing) {
    enXml* parent = ParentOf({"a", "b"});
    enXml* other = ParentOf({"x", "y"});
    enXml* x = other->FindChild(u"x");
    parent->node.RemoveChild(&x->node);
    parent->node.RemoveChild(nullptr);
    EXPECT_EQ(ChildNames(parent), (Names{"a", "b"}));
    EXPECT_EQ(ChildNames(other), (Names{"x", "y"}));
    EXPECT_EQ(x->node.parent, &other->node);
}

TEST_F(TreeLinks, DestroyingALinkedElementUnlinksItFirst) {
    enXml* parent = ParentOf({"a", "b", "c", "d"});
    const struct {
        const char16_t* destroyed;
        Names left;
    } steps[] = {{u"b", {"a", "c", "d"}}, {u"a", {"c", "d"}}, {u"d", {"c"}}, {u"c", {}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(Printable(step.destroyed));
        DestroyNode(&parent->FindChild(step.destroyed)->node);
        EXPECT_EQ(ChildNames(parent), step.left);
    }
}

TEST_F(TreeLinks, DestroyingASubtreeReleasesEachNodeUnlinkedAndAfterItsChildren) {
    enXml* root = ParentOf({"a", "b", "c"});
    std::map<const void*, const coTree*> parentOf;
    for (enXml* child : {root->FindChild(u"a"), root->FindChild(u"c")}) {
        child->SetAttribute(u"AnAttributeName", u"and a long text");
        for (const char16_t* name : {u"one", u"two", u"a longer name"}) parentOf[child->CreateChild(name)] = &child->node;
    }
    for (coTree* child = root->node.firstChild; child != nullptr; child = child->nextSibling) parentOf[child] = &root->node;

    std::vector<const void*> releasedNodes;
    heap.onRelease = [&](void* block) {
        const auto found = parentOf.find(block);
        if (found == parentOf.end()) return;
        releasedNodes.push_back(block);
        for (const coTree* c = found->second->firstChild; c != nullptr; c = c->nextSibling)
            EXPECT_NE(c, block) << "released while still linked";
    };
    Destroy(root);

    EXPECT_EQ(heap.Releases().back(), root);
    ASSERT_EQ(releasedNodes.size(), parentOf.size());
    const auto position = [&](const void* node) { return std::find(releasedNodes.begin(), releasedNodes.end(), node); };
    for (const auto& [node, parent] : parentOf)
        if (parent != &root->node) {
            EXPECT_LT(position(node), position(parent)) << "a child outlived its parent";
        }
}

TEST_F(TreeLinks, APlainNodeDestroysItsElements) {
    void* block = SharedAllocate(sizeof(coTree));
    coTree* plain = new (block) coTree;
    EXPECT_EQ(plain->classTable, &kCoTreeClass);
    enXml* child = enXml::Create();
    child->CreateChild(u"grandchild");
    plain->AddChild(&child->node, nullptr);
    EXPECT_EQ(plain->classTable->deletingDestructor(plain, 1), plain);
    EXPECT_FALSE(heap.IsLive(block));
}

TEST_F(TreeLinks, SlotZeroReleasesTheNodeOnlyWithBitZero) {
    const struct {
        uint32_t flags;
        bool released;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {0xFFFFFFFEu, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        void* block = SharedAllocate(sizeof(enXml));
        enXml* element = new (block) enXml;
        element->CreateChild(u"child");
        element->SetAttribute(u"Value", u"a text on the heap");
        EXPECT_EQ(element->node.classTable->deletingDestructor(&element->node, c.flags), block);
        EXPECT_EQ(heap.IsLive(block), !c.released);
        if (c.released) continue;
        EXPECT_EQ(element->node.classTable, &kCoTreeClass);  // what is left is no element
        EXPECT_EQ(heap.LiveBlocks(), 1u);
        SharedRelease(block);
    }
}

TEST_F(TreeTest, ANewElementIsEmpty) {
    const enXml* element = NewElement(u"");
    EXPECT_EQ(element->node.classTable, &kEnXmlClass);
    for (const coTree* link : {element->node.firstChild, element->node.nextSibling, element->node.parent, element->node.lastChild})
        EXPECT_EQ(link, nullptr);
    EXPECT_EQ(element->attributes.first, nullptr);
    EXPECT_EQ(element->attributes.last, nullptr);
    EXPECT_EQ(element->attributes.storageEnd, nullptr);
    EXPECT_EQ(element->attributes.proxy->list, &element->attributes);
    EXPECT_TRUE(element->name.IsInline());
    EXPECT_EQ(element->name.length, 0u);
    EXPECT_EQ(element->reserved, 0u);
}

TEST_F(TreeTest, TheReservedWordIsLeftAlone) {
    enXml* element = NewElement(u"Preset");
    element->reserved = 0xC0FFEEu;
    element->SetValueInt(u"DryOut", 50);
    element->SetAttribute(u"Name", u"a name too long to stay inline");
    element->CreateChild(u"Other")->reserved = 0xBEEFu;
    element->SetValueString(u"Other", u"text");
    EXPECT_EQ(element->reserved, 0xC0FFEEu);
    EXPECT_EQ(element->FindChild(u"Other")->reserved, 0xBEEFu);
}

TEST_F(TreeLinks, FindChildMatchesWithoutCaseAndTakesTheFirst) {
    enXml* parent = ParentOf({"DryOut", "VolL", "dryout", "AFairlyLongName"});
    const struct {
        const char16_t* name;
        int index;  // -1: none
    } cases[] = {
        {u"dryout", 0}, {u"DRYOUT", 0}, {u"voll", 1}, {u"afairlylongNAME", 3},
        {u"Dry", -1}, {u"DryOuts", -1}, {u"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.name));
        EXPECT_EQ(parent->FindChild(c.name), c.index < 0 ? nullptr : ChildAt(parent, std::size_t(c.index)));
    }
    EXPECT_EQ(NewElement(u"Empty")->FindChild(u"DryOut"), nullptr);
}

TEST_F(TreeLinks, CreateChildAppendsAlsoWhenTheNameIsTaken) {
    enXml* parent = ParentOf({"DryOut", "VolL"});
    enXml* second = parent->CreateChild(u"DryOut");
    EXPECT_EQ(ChildNames(parent), (Names{"DryOut", "VolL", "DryOut"}));
    EXPECT_EQ(parent->node.lastChild, &second->node);
    EXPECT_EQ(second->node.classTable, &kEnXmlClass);
    EXPECT_EQ(parent->FindChild(u"dryout"), ChildAt(parent, 0));
}

TEST_F(TreeLinks, CreateChildThatRunsOutOfMemoryLeavesNothingBehind) {
    // The node, its proxy block, its name's storage.
    for (std::size_t allocations = 0; allocations < 3; ++allocations) {
        SCOPED_TRACE(allocations);
        enXml* parent = ParentOf({"a"});
        const WideString name(u"a name on the heap");
        const std::size_t liveBefore = heap.LiveBlocks();
        heap.FailAllocationsAfter(allocations);
        EXPECT_THROW(parent->CreateChild(name), std::bad_alloc);
        heap.FailAllocationsAfter(SIZE_MAX);
        EXPECT_EQ(ChildNames(parent), Names{"a"});
        EXPECT_EQ(heap.LiveBlocks(), liveBefore);
    }
}

}  // namespace
