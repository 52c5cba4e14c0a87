// The element tree that the host owns and shares with the plug-in in
// memory. Both sides carry their own code for these classes and work on the
// same objects, so the layouts below are the interface, byte for byte on
// the 32-bit target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "xmltree/attribute_list.h"
#include "xmltree/wide_string.h"

// The one slot of a node class's table is called by a host built with
// another compiler: on 32-bit x86 it takes the node in ECX and pops its
// argument, as that compiler's member functions do.
#if defined(__i386__)
#define TREMOLO_THISCALL __attribute__((thiscall))
#else
#define TREMOLO_THISCALL
#endif

class coTree;
class enXml;

// A node's class identity. Slot 0 destroys the node, releases its memory
// when bit 0 of flags is set, and returns the node's address.
struct NodeClass {
    void*(TREMOLO_THISCALL* deletingDestructor)(coTree* node, uint32_t flags) noexcept;
};

extern const NodeClass kCoTreeClass;
extern const NodeClass kEnXmlClass;

// The tree node. 32-bit layout, 20 bytes (64-bit: 40 bytes):
//
//   0        4        8        12       16       20
//   +--------+--------+--------+--------+--------+
//   | class  | first  | next   | parent | last   |
//   | table  | Child  | Sibling|        | Child  |
//   +--------+--------+--------+--------+--------+
//
// A node is in at most one child list; out of every list its parent and
// nextSibling are null. firstChild and lastChild are both null or both set.
// Every child is an enXml.
class coTree {
public:
    const NodeClass* classTable;
    coTree* firstChild;
    coTree* nextSibling;
    coTree* parent;
    coTree* lastChild;

    coTree() noexcept;
    // Unlinks the node from its parent, then destroys the children in list
    // order through their own slot 0.
    ~coTree();
    coTree(const coTree&) = delete;
    coTree& operator=(const coTree&) = delete;

    coTree* GetFirstChild() const noexcept { return firstChild; }
    coTree* GetNextSibling() const noexcept { return nextSibling; }

    // Links child (null: nothing) behind `after`, or at the end when `after`
    // is null or not a child; a child of another node moves. A node is
    // never linked below itself or below one of its own descendants.
    void AddChild(coTree* child, coTree* after) noexcept;
    // Unlinks child; a node that is not a child keeps all its links.
    void RemoveChild(coTree* child) noexcept;

private:
    bool HasChild(const coTree* node) const noexcept;
};

// Destroys a node and its subtree and releases them, as the host does:
// through the node's slot 0 with bit 0 set.
void DestroyNode(coTree* node) noexcept;

// The XML element. 32-bit layout, 76 bytes (64-bit: 136 bytes):
//
//   0                  20                 44                 72       76
//   +------------------+------------------+------------------+--------+
//   | node (coTree)    | attributes       | name (WideString)|reserved|
//   |                  | (AttributeList)  |                  |        |
//   +------------------+------------------+------------------+--------+
//
// reserved is the host's: zeroed by the constructor, never touched again.
//
// Typed values: the value K of a node lives in the attribute "Value" of its
// first child element named K. Integers are decimal ("-1" for the all-ones
// pattern; reading wraps modulo 2^32 like the 32 bits it stands for), floats
// and doubles the six significant digits of "%g" (read back through
// ParseWideDouble), byte blocks two upper-case hexadecimal digits per byte.
// Names match without regard to the case of A-Z.
class enXml {
public:
    coTree node;
    AttributeList attributes;
    WideString name;
    uint32_t reserved;

    enXml();
    // The name, then the attributes, then the node part.
    ~enXml() = default;

    // A new element from the shared heap, to be destroyed by DestroyNode.
    static enXml* Create();
    // The element whose node part `node` is.
    static enXml* FromNode(coTree* node) noexcept;

    // These two touch only the node part of the element they are called on.
    enXml* FindChild(const WideString& childName) const noexcept;
    // Appends a new element named childName as the last child, also when
    // one of that name exists.
    enXml* CreateChild(const WideString& childName);

    XmlAttribute* FindAttribute(const WideString& attributeName) const noexcept;
    // false, with text untouched, when the attribute is missing.
    bool GetAttribute(const WideString& attributeName, WideString& text) const;
    // Overwrites the text of an existing attribute (whose name keeps its
    // spelling) or appends a new attribute.
    void SetAttribute(const WideString& attributeName, const WideString& text);

    // Readers return false (bytes: 0) with the output untouched when the
    // attribute is missing. A text without a number reads as 0.
    bool GetAttributeInt(const WideString& attributeName, int32_t* value) const;
    bool GetAttributeFloat(const WideString& attributeName, float* value) const;
    bool GetAttributeDouble(const WideString& attributeName, double* value) const;
    // Decodes up to maxCount bytes from pairs of units and returns how many
    // it stored; an odd last unit is never read. Units other than hex
    // digits decode to some nibble without complaint.
    int32_t GetAttributeBytes(const WideString& attributeName, uint8_t* bytes, int32_t maxCount) const;
    void SetAttributeInt(const WideString& attributeName, int32_t value);
    void SetAttributeFloat(const WideString& attributeName, float value);
    void SetAttributeDouble(const WideString& attributeName, double value);
    // No bytes (count 0 or less, or none given) make an empty text.
    void SetAttributeBytes(const WideString& attributeName, const uint8_t* bytes, int32_t count);

    // The same on the "Value" attribute of the child named valueName:
    // readers create nothing and fail when child or attribute is missing,
    // writers append what is missing.
    bool GetValueString(const WideString& valueName, WideString& text) const;
    int32_t GetValueBytes(const WideString& valueName, uint8_t* bytes, int32_t maxCount) const;
    bool GetValueFloat(const WideString& valueName, float* value) const;
    bool GetValueDouble(const WideString& valueName, double* value) const;
    bool GetValueInt(const WideString& valueName, int32_t* value) const;
    void SetValueString(const WideString& valueName, const WideString& text);
    void SetValueBytes(const WideString& valueName, const uint8_t* bytes, int32_t count);
    void SetValueFloat(const WideString& valueName, float value);
    void SetValueDouble(const WideString& valueName, double value);
    void SetValueInt(const WideString& valueName, int32_t value);

private:
    enXml& ValueChild(const WideString& valueName);
};

// Standard layout: an element and its node part share one address.
static_assert(std::is_standard_layout_v<enXml>);
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(NodeClass) == 4);
static_assert(sizeof(coTree) == 20);
static_assert(offsetof(coTree, classTable) == 0);
static_assert(offsetof(coTree, firstChild) == 4);
static_assert(offsetof(coTree, nextSibling) == 8);
static_assert(offsetof(coTree, parent) == 12);
static_assert(offsetof(coTree, lastChild) == 16);
static_assert(sizeof(enXml) == 76);
static_assert(offsetof(enXml, node) == 0);
static_assert(offsetof(enXml, attributes) == 20);
static_assert(offsetof(enXml, name) == 44);
static_assert(offsetof(enXml, reserved) == 72);
#endif
static_assert(sizeof(void*) != 8 || (sizeof(coTree) == 40 && sizeof(enXml) == 136));
