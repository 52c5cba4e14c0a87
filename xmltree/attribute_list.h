// An element's attributes: records of name and text, held contiguously in
// the layout of the host runtime's growable array, whose code both sides
// carry. Storage and proxy block come from the shared heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "xmltree/wide_string.h"

// 32-bit layout, 56 bytes (64-bit: 80 bytes):
//
//   0                          28                         56
//   +--------------------------+--------------------------+
//   | name (WideString)        | value (WideString)       |
//   +--------------------------+--------------------------+
struct XmlAttribute {
    WideString name;
    WideString value;
};

// 32-bit layout, 24 bytes (64-bit: the same fields at 0, 8, 16, 24, 32, 40;
// 48 bytes):
//
//   0        4        8        12       16       20       24
//   +--------+--------+--------+--------+--------+--------+
//   | proxy  | empty  | empty  | first  | last   | storage|
//   |        |        |        |        |        | End    |
//   +--------+--------+--------+--------+--------+--------+
//
// proxy points to a block that holds this list's own address. first is null
// while there is no storage; records lie in [first, last), the storage ends
// at storageEnd.
class AttributeList {
public:
    struct Proxy {
        AttributeList* list;
    };

    Proxy* proxy;
    std::uintptr_t emptyAllocators[2];  // stateless; zero
    XmlAttribute* first;
    XmlAttribute* last;
    XmlAttribute* storageEnd;

    AttributeList();
    // The records in order, each its value before its name; then the
    // storage, then the proxy block.
    ~AttributeList();
    AttributeList(const AttributeList&) = delete;
    AttributeList& operator=(const AttributeList&) = delete;

    std::size_t Count() const noexcept { return static_cast<std::size_t>(last - first); }
    std::size_t Capacity() const noexcept { return static_cast<std::size_t>(storageEnd - first); }
    std::span<XmlAttribute> Records() const noexcept { return {first, Count()}; }

    // The first record whose name matches as SameNameIgnoringCase says.
    XmlAttribute* Find(const WideString& name) const noexcept;
    // When the storage is full, the records move to new storage for
    // capacity + capacity / 2 records (at least one more): copied in order,
    // then the old ones destroyed and their storage released. Nothing
    // changes when an allocation fails.
    void Append(const WideString& name, const WideString& value);
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(XmlAttribute) == 56);
static_assert(offsetof(XmlAttribute, name) == 0);
static_assert(offsetof(XmlAttribute, value) == 28);
static_assert(sizeof(AttributeList) == 24);
static_assert(sizeof(AttributeList::Proxy) == 4);
static_assert(offsetof(AttributeList, proxy) == 0);
static_assert(offsetof(AttributeList, emptyAllocators) == 4);
static_assert(offsetof(AttributeList, first) == 12);
static_assert(offsetof(AttributeList, last) == 16);
static_assert(offsetof(AttributeList, storageEnd) == 20);
#endif
static_assert(sizeof(void*) != 8 || (sizeof(XmlAttribute) == 80 && sizeof(AttributeList) == 48));
