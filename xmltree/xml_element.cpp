#include "xmltree/xml_tree.h"

#include <memory>
#include <new>

#include "platform/shared_heap.h"

using tremolo::platform::SharedAllocate;
using tremolo::platform::SharedRelease;

namespace {

void* TREMOLO_THISCALL EnXmlDeletingDestructor(coTree* node, uint32_t flags) noexcept {
    enXml* element = enXml::FromNode(node);
    element->~enXml();
    if (flags & 1) SharedRelease(element);
    return element;
}

// Destroys and releases an element that never made it into the tree.
struct UnlinkedElement {
    void operator()(enXml* element) const noexcept { DestroyNode(&element->node); }
};

}  // namespace

constinit const NodeClass kEnXmlClass{&EnXmlDeletingDestructor};

enXml::enXml() : reserved(0) { node.classTable = &kEnXmlClass; }

enXml* enXml::Create() {
    void* block = SharedAllocate(sizeof(enXml));
    try {
        return new (block) enXml;
    } catch (...) {
        SharedRelease(block);
        throw;
    }
}

enXml* enXml::FromNode(coTree* node) noexcept { return reinterpret_cast<enXml*>(node); }

enXml* enXml::FindChild(const WideString& childName) const noexcept {
    for (coTree* child = node.firstChild; child != nullptr; child = child->nextSibling) {
        enXml* element = FromNode(child);
        if (SameNameIgnoringCase(element->name, childName)) return element;
    }
    return nullptr;
}

enXml* enXml::CreateChild(const WideString& childName) {
    std::unique_ptr<enXml, UnlinkedElement> child(Create());
    child->name = childName;
    node.AddChild(&child->node, nullptr);
    return child.release();
}

XmlAttribute* enXml::FindAttribute(const WideString& attributeName) const noexcept {
    return attributes.Find(attributeName);
}

bool enXml::GetAttribute(const WideString& attributeName, WideString& text) const {
    const XmlAttribute* attribute = FindAttribute(attributeName);
    if (attribute == nullptr) return false;
    text = attribute->value;
    return true;
}

void enXml::SetAttribute(const WideString& attributeName, const WideString& text) {
    if (XmlAttribute* attribute = FindAttribute(attributeName))
        attribute->value = text;
    else
        attributes.Append(attributeName, text);
}
