// Any sequence of tree operations on a handful of elements: linking,
// unlinking, moving, destroying, and the attribute-level typed readers and
// writers on any names and texts. After every step the links must still
// form proper lists, lookups must find the first match, and every value
// written must read back.
//
// Input: steps of four bytes (operation, element, element, element), each
// followed by a text of (its first unit mod 12) UTF-16 units.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/require.h"
#include "number_text/value_text.h"
#include "xmltree/xml_tree.h"

namespace {

constexpr std::size_t kMaxElements = 12;
constexpr std::size_t kMaxListWalk = 64;  // far more than kMaxElements: a cycle

class Input {
public:
    Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Done() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    char16_t Unit() { return char16_t(Byte() | Byte() << 8); }
    std::u16string Text() {
        std::u16string text(Unit() % 12, u'\0');
        for (char16_t& c : text) c = Unit();
        return text;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

bool IsAncestorOrSelf(const coTree* ancestor, const coTree* node) {
    for (std::size_t depth = 0; node != nullptr && depth < kMaxListWalk; node = node->parent, ++depth)
        if (node == ancestor) return true;
    return false;
}

// The invariants of one node's child list, and that it is finite.
void CheckLinks(const coTree& node) {
    Require((node.firstChild == nullptr) == (node.lastChild == nullptr));
    const coTree* last = nullptr;
    std::size_t length = 0;
    for (const coTree* child = node.firstChild; child != nullptr; child = child->nextSibling) {
        Require(++length < kMaxListWalk && child->parent == &node && child != &node);
        last = child;
    }
    Require(last == node.lastChild);
    if (node.parent == nullptr) Require(node.nextSibling == nullptr);
}

// The first child in list order whose name matches, found by walking.
enXml* FirstNamed(const enXml& parent, const WideString& name) {
    for (coTree* child = parent.node.firstChild; child != nullptr; child = child->nextSibling)
        if (SameNameIgnoringCase(enXml::FromNode(child)->name, name)) return enXml::FromNode(child);
    return nullptr;
}

class Forest {
public:
    Forest() { elements_.push_back(enXml::Create()); }
    ~Forest() {
        std::vector<enXml*> roots;
        for (enXml* element : elements_)
            if (element->node.parent == nullptr) roots.push_back(element);
        for (enXml* root : roots) DestroyNode(&root->node);
    }
    enXml& Pick(uint8_t byte) const { return *elements_[byte % elements_.size()]; }
    enXml* PickOrNull(uint8_t byte) const { return byte % 4 == 0 ? nullptr : &Pick(byte); }

    void Create(enXml& parent, const WideString& name) {
        if (elements_.size() >= kMaxElements) return;
        enXml* child = parent.CreateChild(name);
        Require(child->node.parent == &parent.node && parent.node.lastChild == &child->node);
        Require(child->name.View() == name.View() && child->attributes.Count() == 0);
        elements_.push_back(child);
    }

    void Link(enXml& parent, enXml* child, enXml* after) {
        parent.node.AddChild(child ? &child->node : nullptr, after ? &after->node : nullptr);
        if (child != nullptr && !IsAncestorOrSelf(&child->node, &parent.node)) Require(child->node.parent == &parent.node);
    }

    void Unlink(enXml& parent, enXml& child) {
        const coTree* formerParent = child.node.parent;
        parent.node.RemoveChild(&child.node);
        Require(child.node.parent == (formerParent == &parent.node ? nullptr : formerParent));
    }

    // The element and its subtree go; the forest forgets them.
    void Destroy(enXml& element) {
        const coTree* gone = &element.node;
        std::vector<enXml*> kept;
        for (enXml* e : elements_)
            if (!IsAncestorOrSelf(gone, &e->node)) kept.push_back(e);
        DestroyNode(&element.node);
        elements_ = std::move(kept);
        if (elements_.empty()) elements_.push_back(enXml::Create());
    }

    void Check() const {
        for (const enXml* element : elements_) CheckLinks(element->node);
    }

private:
    std::vector<enXml*> elements_;
};

void CheckFindChild(const enXml& parent, const WideString& name) {
    Require(parent.FindChild(name) == FirstNamed(parent, name));
}

// An attribute set under one spelling is found under any other, keeps the
// spelling it was first given, and holds the new text.
void CheckSetAttribute(enXml& element, const WideString& name, const WideString& text) {
    const XmlAttribute* before = element.FindAttribute(name);
    const std::u16string firstSpelling(before ? before->name.View() : name.View());
    const std::size_t count = element.attributes.Count();
    element.SetAttribute(name, text);
    Require(element.attributes.Count() == count + (before == nullptr ? 1 : 0));
    const XmlAttribute* after = element.FindAttribute(name);
    Require(after != nullptr && after->name.View() == firstSpelling && after->value.View() == text.View());
    WideString read;
    Require(element.GetAttribute(name, read) && read.View() == text.View());
}

// The attribute readers on whatever text the attribute holds: exact-size
// buffers, so that a byte too far is seen, and missing attributes leave
// their outputs alone.
void CheckReaders(const enXml& element, const WideString& name, int32_t maxCount) {
    const XmlAttribute* attribute = element.FindAttribute(name);
    int32_t integer = 7;
    float single = 7;
    double number = 7;
    Require(element.GetAttributeInt(name, &integer) == (attribute != nullptr));
    Require(element.GetAttributeFloat(name, &single) == (attribute != nullptr));
    Require(element.GetAttributeDouble(name, &number) == (attribute != nullptr));
    if (attribute == nullptr) Require(integer == 7 && single == 7 && number == 7);
    else Require(number == ParseWideDouble(attribute->value.Text()) && (single == float(number) || std::isnan(number)));
    const std::size_t room = maxCount > 0 ? std::size_t(maxCount) : 0;
    const auto bytes = std::make_unique<uint8_t[]>(room);
    const int32_t stored = element.GetAttributeBytes(name, bytes.get(), maxCount);
    const std::size_t pairs = attribute ? attribute->value.length / 2 : 0;
    Require(stored == int32_t(std::min(room, pairs)));  // no room, whatever the sign: none stored
}

void CheckWriters(enXml& element, const WideString& name, uint32_t bits, std::u16string_view text) {
    element.SetAttributeInt(name, int32_t(bits));
    int32_t integer = 0;
    Require(element.GetAttributeInt(name, &integer) && integer == int32_t(bits));
    float single;
    std::memcpy(&single, &bits, sizeof single);
    element.SetAttributeFloat(name, single);
    float singleBack = 0;
    Require(element.GetAttributeFloat(name, &singleBack));
    if (std::isfinite(single))
        Require(std::fabs(singleBack - single) <= 5.1e-6 * std::fabs(single) + std::numeric_limits<float>::denorm_min());
    const std::vector<uint8_t> block(text.begin(), text.end());
    element.SetAttributeBytes(name, block.data(), int32_t(block.size()));
    std::vector<uint8_t> back(block.size());
    Require(element.GetAttributeBytes(name, back.data(), int32_t(back.size())) == int32_t(block.size()));
    Require(back == block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input(data, size);
    Forest forest;
    while (!input.Done()) {
        const uint8_t operation = input.Byte();
        enXml& a = forest.Pick(input.Byte());
        const uint8_t second = input.Byte(), third = input.Byte();
        const std::u16string text = input.Text();
        const WideString name(text);
        switch (operation % 8) {
            case 0: forest.Create(a, name); break;
            case 1: forest.Link(a, forest.PickOrNull(second), forest.PickOrNull(third)); break;
            case 2: forest.Unlink(a, forest.Pick(second)); break;
            case 3: forest.Destroy(forest.Pick(second)); break;
            case 4: CheckFindChild(a, name); break;
            case 5: CheckSetAttribute(a, name, WideString(input.Text())); break;
            case 6: CheckReaders(a, name, int8_t(second)); break;
            case 7: CheckWriters(a, name, uint32_t(second) << 24 | uint32_t(third) << 8 | second, input.Text()); break;
        }
        forest.Check();
    }
    return 0;
}
