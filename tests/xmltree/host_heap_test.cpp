// A host of another compiler's making (tests/xmltree/host_tree.h) with the
// tree's objects linked in: our code reads and appends in between the
// host's own work. Run under Wine's heap checks, which complain about any
// block released to the wrong heap.
#include <gtest/gtest.h>

#include <vector>

#include "platform/shared_heap.h"
#include "tests/xmltree/host_tree.h"
#include "xmltree/xml_tree.h"

using tremolo::platform::SharedHeap;
using tremolo::platform::BindSharedHeap;
using tremolo::platform::BoundSharedHeap;
using tremolo::platform::ReplaceSharedHeap;
using tremolo::platform::SharedAllocate;
using tremolo::platform::SharedRelease;

namespace {

using namespace host_tree;

// Both ways to the heap, binding it and asking for the bound one, must give the host runtime's own
// functions; otherwise a block allocated by one side could not be released by the other.
TEST(HostHeap, OurSharedHeapIsTheHostRuntimes) {
    const HostRuntime& runtime = Runtime();
    for (const SharedHeap& heap : {BindSharedHeap(), BoundSharedHeap()}) {
        EXPECT_EQ(heap.allocate, runtime.allocate);
        EXPECT_EQ(heap.release, runtime.release);
    }
    void* block = SharedAllocate(8);
    EXPECT_TRUE(IsHostBlock(block));
    SharedRelease(block);
}

// Our code allocates and releases through the host's counted heap.
class HostTree : public testing::Test {
protected:
    // The functions in use until now are kept, for TearDown to put back.
    void SetUp() override {
        g_worstStackDrift = 0;
        ourHeap_ = ReplaceSharedHeap({&Allocate, &Release});
    }
    void TearDown() override {
        // The heap is put back before the checks, so a failure here cannot leave later tests on
        // the counted heap. Clearing the set at the end keeps one test's leak from being reported
        // again in the next.
        ReplaceSharedHeap(ourHeap_);
        EXPECT_EQ(g_worstStackDrift, 0) << "slot 0 left the stack unbalanced";
        EXPECT_EQ(g_liveBlocks.size(), 0u) << "blocks of the host's heap leaked";
        g_liveBlocks.clear();
    }

private:
    SharedHeap ourHeap_{};
};

TEST_F(HostTree, OurCodeWorksOnTheHostsTreeAndTheHostDestroysAll) {
    void* root = NewHostElement(u"Preset");
    void* dryOut = NewHostElement(u"DRYOUT");
    HostAppendAttribute(dryOut, u"VALUE", u"25");
    void* named = NewHostElement(u"AFairlyLongName");
    HostAppendAttribute(named, u"Value", u"on the heap");
    void* curve = NewHostElement(u"Curve");
    HostAppendAttribute(curve, u"Unit", u"a unit name on the heap");
    for (void* child : {dryOut, named, curve}) HostAppendChild(root, child);

    // From here our code works on nodes that the host built; it finds "DRYOUT" as "DryOut" and its
    // attribute "VALUE" in spite of the different case.
    enXml* tree = enXml::FromNode(static_cast<coTree*>(root));
    int32_t dry = 0;
    EXPECT_TRUE(tree->GetValueInt(u"DryOut", &dry));
    EXPECT_EQ(dry, 25);
    tree->SetValueInt(u"DryOut", 50);
    tree->SetValueString(u"afairlylongname", u"a text longer than its storage");
    tree->SetValueInt(u"Curve", 3);  // moves the host's full storage
    const uint8_t bytes[] = {1, 171, 255};
    // A child that does not exist yet is appended. The bytes become two hex digits each: 1, 171
    // and 255 give 01ABFF.
    tree->SetValueBytes(u"DATA_LSS_Curve", bytes, 3);
    tree->SetValueDouble(u"LFrec", 9.0);

    const std::vector<void*> children = HostChildren(root);
    // Three children of the host's and the two that our setters added.
    ASSERT_EQ(children.size(), 5u);
    const std::vector<Seen> expected = {
        {"DRYOUT", {{"VALUE", "50"}}},
        {"AFairlyLongName", {{"Value", "a text longer than its storage"}}},
        {"Curve", {{"Unit", "a unit name on the heap"}, {"Value", "3"}}},
        {"DATA_LSS_Curve", {{"Value", "01ABFF"}}},
        {"LFrec", {{"Value", "9"}}},
    };
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SeenByHost(children[i]), expected[i]);
        EXPECT_EQ(LoadPointer(children[i], kParentAt), root);
        // The first word of the proxy must still point to the attribute list inside its own
        // element, even after the list moved.
        EXPECT_EQ(LoadPointer(LoadPointer(children[i], kAttributesAt + kProxyAt), 0), At(children[i], kAttributesAt));
        for (const void* block : BlocksOf(children[i])) EXPECT_TRUE(IsHostBlock(block)) << block;
    }
    // Our appends must keep the parent's last child up to date, since the host appends behind it.
    EXPECT_EQ(LoadPointer(root, kLastChildAt), children.back());
    // Child 3 was made by our code and carries our table, so the host's call through slot 0
    // reaches our destructor.
    EXPECT_EQ(LoadPointer(children[3], kTableAt), &kEnXmlClass);
    EXPECT_EQ(Load(dryOut, kReservedAt), kHostsReservedWord);
    EXPECT_EQ(Load(Records(dryOut)[0], kValueAt), kHostsRuntimeWord);  // the string was assigned, not remade

    // The host destroys its own and our children alike through slot 0; TearDown then finds any
    // block left over.
    DestroyAsHost(root);
}

TEST_F(HostTree, TheHostDestroysOurElementsThroughSlotZero) {
    enXml* element = enXml::Create();
    element->name = u"An element of ours";
    element->SetAttribute(u"Value", u"a value on the heap");
    element->CreateChild(u"Child")->SetValueInt(u"Grandchild", 7);
    // A host's child under our element makes our destructor call the host's slot 0 in turn.
    HostAppendChild(element, NewHostElement(u"A child of the host's"));
    for (const void* block : BlocksOf(element)) EXPECT_TRUE(IsHostBlock(block)) << block;

    int32_t drift = 0;
    // With flags 0 only the contents are destroyed. The node's own block stays allocated, so it is
    // still valid below and has to be released by hand.
    EXPECT_EQ(CallSlotZeroAsHost(element, 0, &drift), element);  // destroyed, its memory kept
    EXPECT_EQ(drift, 0);
    EXPECT_TRUE(IsHostBlock(element));
    Release(element);

    // An element with no name, attributes or children must go cleanly too, this time with its
    // memory.
    DestroyAsHost(enXml::Create());
}

}  // namespace
