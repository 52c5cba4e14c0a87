#include "xmltree/attribute_list.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "platform/shared_heap.h"

using tremolo::platform::SharedAllocate;
using tremolo::platform::SharedRelease;

namespace {

XmlAttribute* AllocateRecords(std::size_t capacity) {
    if (capacity > std::numeric_limits<std::size_t>::max() / sizeof(XmlAttribute)) throw std::bad_alloc();
    return static_cast<XmlAttribute*>(SharedAllocate(capacity * sizeof(XmlAttribute)));
}

// New storage being filled; destroyed and released again unless adopted.
class RecordStorage {
public:
    explicit RecordStorage(std::size_t capacity) : first_(AllocateRecords(capacity)), last_(first_), end_(first_ + capacity) {}
    ~RecordStorage() {
        std::destroy(first_, last_);
        SharedRelease(first_);
    }
    RecordStorage(const RecordStorage&) = delete;
    RecordStorage& operator=(const RecordStorage&) = delete;

    void Add(const WideString& name, const WideString& value) {
        new (last_) XmlAttribute{name, value};
        ++last_;
    }

    void HandTo(AttributeList& list) noexcept {
        list.first = std::exchange(first_, nullptr);
        list.last = std::exchange(last_, nullptr);
        list.storageEnd = end_;
    }

private:
    XmlAttribute* first_;
    XmlAttribute* last_;
    XmlAttribute* end_;
};

void DestroyStorage(XmlAttribute* first, XmlAttribute* last) noexcept {
    std::destroy(first, last);
    SharedRelease(first);
}

}  // namespace

AttributeList::AttributeList()
    : proxy(static_cast<Proxy*>(SharedAllocate(sizeof(Proxy)))), emptyAllocators{}, first(nullptr), last(nullptr),
      storageEnd(nullptr) {
    proxy->list = this;
}

AttributeList::~AttributeList() {
    DestroyStorage(first, last);
    SharedRelease(proxy);
}

XmlAttribute* AttributeList::Find(const WideString& name) const noexcept {
    const auto records = Records();
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const XmlAttribute& a) { return SameNameIgnoringCase(a.name, name); });
    return found == records.end() ? nullptr : &*found;
}

void AttributeList::Append(const WideString& name, const WideString& value) {
    if (last != storageEnd) {
        new (last) XmlAttribute{name, value};
        ++last;
        return;
    }
    RecordStorage grown(std::max(Capacity() + Capacity() / 2, Count() + 1));
    for (const XmlAttribute& record : Records()) grown.Add(record.name, record.value);
    grown.Add(name, value);
    DestroyStorage(first, last);
    grown.HandTo(*this);
}
