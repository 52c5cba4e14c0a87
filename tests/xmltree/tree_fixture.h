// Trees of elements on the watched heap, and what their links say.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/xmltree/test_text.h"
#include "tests/xmltree/watched_heap.h"
#include "xmltree/xml_tree.h"

class TreeTest : public WatchedHeapTest {
protected:
    void TearDown() override {
        for (enXml* element : owned_)
            if (element->node.parent == nullptr) DestroyNode(&element->node);
        owned_.clear();
        WatchedHeapTest::TearDown();
    }

    // Destroyed at the end of the test with the tree it is then in.
    enXml* NewElement(const char16_t* name) {
        enXml* element = enXml::Create();
        element->name = name;
        owned_.push_back(element);
        return element;
    }

    void Destroy(enXml* element) {
        owned_.erase(std::remove(owned_.begin(), owned_.end(), element), owned_.end());
        DestroyNode(&element->node);
    }

    // The names of the children in list order, after checking the links
    // that the list has to keep.
    static std::vector<std::string> ChildNames(const coTree& parent) {
        std::vector<std::string> names;
        const coTree* last = nullptr;
        for (const coTree* child = parent.firstChild; child != nullptr; child = child->nextSibling) {
            EXPECT_EQ(child->parent, &parent) << "child " << names.size();
            names.push_back(Printable(enXml::FromNode(const_cast<coTree*>(child))->name));
            last = child;
        }
        EXPECT_EQ(parent.lastChild, last);
        return names;
    }

    static std::vector<std::string> ChildNames(const enXml* parent) { return ChildNames(parent->node); }

    static enXml* ChildAt(const enXml* parent, std::size_t index) {
        coTree* child = parent->node.firstChild;
        while (index-- > 0) child = child->nextSibling;
        return enXml::FromNode(child);
    }

private:
    std::vector<enXml*> owned_;
};

using Names = std::vector<std::string>;
