// A host of another compiler's making, played on the 32-bit target: its
// tree lives in its C runtime's heap, laid out byte for byte as it expects,
// and it destroys every node through slot 0 as that compiler calls a
// virtual destructor. Our code reads and appends in between. Run under
// Wine's heap checks, which complain about any block released to the wrong
// heap.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared_heap.h"
#include "tests/xmltree/test_text.h"
#include "xmltree/xml_tree.h"

using tremolo::platform::SharedHeap;
using tremolo::platform::BindSharedHeap;
using tremolo::platform::BoundSharedHeap;
using tremolo::platform::ReplaceSharedHeap;
using tremolo::platform::SharedAllocate;
using tremolo::platform::SharedRelease;

// Calls slot 0 of an object's table as the host's compiler does: the object
// in ECX, the flags word pushed, the callee popping it. Writes how far ESP
// moved across the call: 0 when the callee popped exactly its argument.
extern "C" void* CallSlotZeroAsHost(void* object, uint32_t flags, int32_t* stackDrift);
asm(R"(
    .text
    .globl _CallSlotZeroAsHost
_CallSlotZeroAsHost:
    pushl %esi
    movl %esp, %esi
    movl 8(%esi), %ecx
    pushl 12(%esi)
    movl (%ecx), %eax
    call *(%eax)
    movl %esp, %edx
    subl %esi, %edx
    movl 16(%esi), %ecx
    movl %edx, (%ecx)
    movl %esi, %esp
    popl %esi
    ret
)");

namespace {

// The C runtime that the host allocates from: the one TREMOLO_SHARED_HEAP
// names, else msvcr90.dll. Both are loaded before our code first allocates.
struct HostRuntime {
    void* (*allocate)(std::size_t);
    void (*release)(void*);
    HANDLE heap;
};

template <typename Function>
Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

std::wstring HostRuntimeName() {
    wchar_t name[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"TREMOLO_SHARED_HEAP", name, MAX_PATH);
    return length > 0 && length < MAX_PATH ? name : L"msvcr90.dll";
}

const HostRuntime& Runtime() {
    static const HostRuntime runtime = [] {
        LoadLibraryW(L"msvcr90.dll");
        const HMODULE module = LoadLibraryW(HostRuntimeName().c_str());
        if (module == nullptr) ADD_FAILURE() << "the host runtime does not load";
        return HostRuntime{Export<void* (*)(std::size_t)>(module, "malloc"), Export<void (*)(void*)>(module, "free"),
                           Export<HANDLE (*)()>(module, "_get_heap_handle")()};
    }();
    return runtime;
}

// The host's heap, counted: blocks released twice or to no allocation show,
// and so do blocks left over. Wine's own counts are no help here: with its
// checks on, it keeps released blocks in use for a while.
std::set<const void*> g_liveBlocks;

void* Allocate(std::size_t bytes) {
    void* block = Runtime().allocate(bytes);
    g_liveBlocks.insert(block);
    return block;
}

void Release(void* block) {
    if (block == nullptr) return;
    if (g_liveBlocks.erase(block) == 0) ADD_FAILURE() << "released a block that is not live: " << block;
    Runtime().release(block);
}

bool IsHostBlock(const void* block) { return block != nullptr && HeapValidate(Runtime().heap, 0, block); }

// The host's objects, by the byte offsets of its 32-bit layout.
constexpr std::size_t kTableAt = 0, kFirstChildAt = 4, kNextSiblingAt = 8, kParentAt = 12, kLastChildAt = 16;
constexpr std::size_t kAttributesAt = 20, kNameAt = 44, kReservedAt = 72, kElementBytes = 76;
constexpr std::size_t kProxyAt = 0, kFirstAt = 12, kLastAt = 16, kStorageEndAt = 20;  // of the attribute list
constexpr std::size_t kTextAt = 4, kLengthAt = 20, kCapacityAt = 24;                  // of a string
constexpr std::size_t kValueAt = 28, kRecordBytes = 56;                               // of an attribute

constexpr uint32_t kHostsRuntimeWord = 0xA110CA7E, kHostsReservedWord = 0x0BAD5EED;

uint32_t Load(const void* base, std::size_t offset) {
    uint32_t word;
    std::memcpy(&word, static_cast<const char*>(base) + offset, 4);
    return word;
}

void Store(void* base, std::size_t offset, uint32_t word) { std::memcpy(static_cast<char*>(base) + offset, &word, 4); }

void* LoadPointer(const void* base, std::size_t offset) { return reinterpret_cast<void*>(uintptr_t(Load(base, offset))); }

void StorePointer(void* base, std::size_t offset, const void* pointer) {
    Store(base, offset, uint32_t(reinterpret_cast<uintptr_t>(pointer)));
}

char* At(void* base, std::size_t offset) { return static_cast<char*>(base) + offset; }

void MakeText(void* s, std::u16string_view text) {
    const auto length = uint32_t(text.size());
    Store(s, 0, kHostsRuntimeWord);
    Store(s, kLengthAt, length);
    Store(s, kCapacityAt, length <= 7 ? 7 : length);
    void* storage = At(s, kTextAt);
    if (length > 7) {
        storage = Allocate((length + 1) * 2);
        StorePointer(s, kTextAt, storage);
    }
    std::memcpy(storage, text.data(), length * 2);
    std::memset(static_cast<char*>(storage) + length * 2, 0, 2);
}

const void* TextStorage(const void* s) { return Load(s, kCapacityAt) < 8 ? At(const_cast<void*>(s), kTextAt) : LoadPointer(s, kTextAt); }

std::u16string ReadText(const void* s) {
    std::u16string text(Load(s, kLengthAt), u'\0');
    std::memcpy(text.data(), TextStorage(s), text.size() * 2);
    return text;
}

void FreeText(void* s) {
    if (Load(s, kCapacityAt) >= 8) Release(LoadPointer(s, kTextAt));
}

void* TheHostsDeletingDestructor(void* node, uint32_t flags);

// The host's own deleting destructor, with its compiler's convention.
void* __attribute__((thiscall)) HostSlotZero(void* node, uint32_t flags) { return TheHostsDeletingDestructor(node, flags); }

const struct {
    void*(__attribute__((thiscall)) * slotZero)(void*, uint32_t);
} kHostsTable{&HostSlotZero};

int32_t g_worstStackDrift = 0;

void DestroyAsHost(void* node) {
    int32_t drift = 0;
    EXPECT_EQ(CallSlotZeroAsHost(node, 1, &drift), node);
    if (drift != 0) g_worstStackDrift = drift;
}

void* NewHostElement(std::u16string_view name) {
    void* element = Allocate(kElementBytes);
    std::memset(element, 0, kElementBytes);
    StorePointer(element, kTableAt, &kHostsTable);
    void* proxy = Allocate(4);
    StorePointer(proxy, 0, At(element, kAttributesAt));
    StorePointer(element, kAttributesAt + kProxyAt, proxy);
    MakeText(At(element, kNameAt), name);
    Store(element, kReservedAt, kHostsReservedWord);
    return element;
}

std::vector<void*> Records(const void* element) {
    std::vector<void*> records;
    char* const last = static_cast<char*>(LoadPointer(element, kAttributesAt + kLastAt));
    for (char* r = static_cast<char*>(LoadPointer(element, kAttributesAt + kFirstAt)); r != last; r += kRecordBytes)
        records.push_back(r);
    return records;
}

// The host keeps its storage exactly full: every append moves the records.
void HostAppendAttribute(void* element, std::u16string_view name, std::u16string_view value) {
    const std::vector<void*> old = Records(element);
    char* storage = static_cast<char*>(Allocate((old.size() + 1) * kRecordBytes));
    if (!old.empty()) std::memcpy(storage, old.front(), old.size() * kRecordBytes);
    MakeText(storage + old.size() * kRecordBytes, name);
    MakeText(storage + old.size() * kRecordBytes + kValueAt, value);
    Release(LoadPointer(element, kAttributesAt + kFirstAt));
    StorePointer(element, kAttributesAt + kFirstAt, storage);
    StorePointer(element, kAttributesAt + kLastAt, storage + (old.size() + 1) * kRecordBytes);
    StorePointer(element, kAttributesAt + kStorageEndAt, storage + (old.size() + 1) * kRecordBytes);
}

void HostAppendChild(void* parent, void* child) {
    StorePointer(child, kParentAt, parent);
    if (void* last = LoadPointer(parent, kLastChildAt))
        StorePointer(last, kNextSiblingAt, child);
    else
        StorePointer(parent, kFirstChildAt, child);
    StorePointer(parent, kLastChildAt, child);
}

std::vector<void*> HostChildren(const void* parent) {
    std::vector<void*> children;
    for (void* c = LoadPointer(parent, kFirstChildAt); c != nullptr; c = LoadPointer(c, kNextSiblingAt)) children.push_back(c);
    return children;
}

void HostUnlink(void* node) {
    void* parent = LoadPointer(node, kParentAt);
    void* previous = nullptr;
    for (void* c : HostChildren(parent)) {
        if (c == node) break;
        previous = c;
    }
    void* next = LoadPointer(node, kNextSiblingAt);
    StorePointer(previous ? previous : parent, previous ? kNextSiblingAt : kFirstChildAt, next);
    if (LoadPointer(parent, kLastChildAt) == node) StorePointer(parent, kLastChildAt, previous);
}

void* TheHostsDeletingDestructor(void* node, uint32_t flags) {
    if (LoadPointer(node, kParentAt) != nullptr) HostUnlink(node);
    for (void* child : HostChildren(node)) DestroyAsHost(child);
    for (void* record : Records(node)) {
        FreeText(At(record, kValueAt));
        FreeText(record);
    }
    Release(LoadPointer(node, kAttributesAt + kFirstAt));
    Release(LoadPointer(node, kAttributesAt + kProxyAt));
    FreeText(At(node, kNameAt));
    if (flags & 1) Release(node);
    return node;
}

// What the host reads of an element that either side made.
struct Seen {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    out << seen.name << " {";
    for (const auto& [name, value] : seen.attributes) out << ' ' << name << '=' << value;
    return out << " }";
}

Seen SeenByHost(void* element) {
    Seen seen{Printable(ReadText(At(element, kNameAt))), {}};
    for (void* record : Records(element))
        seen.attributes.emplace_back(Printable(ReadText(record)), Printable(ReadText(At(record, kValueAt))));
    return seen;
}

// Every block of an element that the host would release.
std::vector<const void*> BlocksOf(void* element) {
    std::vector<const void*> blocks = {element, LoadPointer(element, kAttributesAt + kProxyAt)};
    const auto addText = [&](void* s) {
        if (Load(s, kCapacityAt) >= 8) blocks.push_back(LoadPointer(s, kTextAt));
    };
    addText(At(element, kNameAt));
    if (void* storage = LoadPointer(element, kAttributesAt + kFirstAt)) blocks.push_back(storage);
    for (void* record : Records(element)) {
        addText(record);
        addText(At(record, kValueAt));
    }
    return blocks;
}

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
    void SetUp() override {
        g_worstStackDrift = 0;
        ourHeap_ = ReplaceSharedHeap({&Allocate, &Release});
    }
    void TearDown() override {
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

    enXml* tree = enXml::FromNode(static_cast<coTree*>(root));
    int32_t dry = 0;
    EXPECT_TRUE(tree->GetValueInt(u"DryOut", &dry));
    EXPECT_EQ(dry, 25);
    tree->SetValueInt(u"DryOut", 50);
    tree->SetValueString(u"afairlylongname", u"a text longer than its storage");
    tree->SetValueInt(u"Curve", 3);  // moves the host's full storage
    const uint8_t bytes[] = {1, 171, 255};
    tree->SetValueBytes(u"DATA_LSS_Curve", bytes, 3);
    tree->SetValueDouble(u"LFrec", 9.0);

    const std::vector<void*> children = HostChildren(root);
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
        EXPECT_EQ(LoadPointer(LoadPointer(children[i], kAttributesAt + kProxyAt), 0), At(children[i], kAttributesAt));
        for (const void* block : BlocksOf(children[i])) EXPECT_TRUE(IsHostBlock(block)) << block;
    }
    EXPECT_EQ(LoadPointer(root, kLastChildAt), children.back());
    EXPECT_EQ(LoadPointer(children[3], kTableAt), &kEnXmlClass);
    EXPECT_EQ(Load(dryOut, kReservedAt), kHostsReservedWord);
    EXPECT_EQ(Load(Records(dryOut)[0], kValueAt), kHostsRuntimeWord);  // the string was assigned, not remade

    DestroyAsHost(root);
}

TEST_F(HostTree, TheHostDestroysOurElementsThroughSlotZero) {
    enXml* element = enXml::Create();
    element->name = u"An element of ours";
    element->SetAttribute(u"Value", u"a value on the heap");
    element->CreateChild(u"Child")->SetValueInt(u"Grandchild", 7);
    HostAppendChild(element, NewHostElement(u"A child of the host's"));
    for (const void* block : BlocksOf(element)) EXPECT_TRUE(IsHostBlock(block)) << block;

    int32_t drift = 0;
    EXPECT_EQ(CallSlotZeroAsHost(element, 0, &drift), element);  // destroyed, its memory kept
    EXPECT_EQ(drift, 0);
    EXPECT_TRUE(IsHostBlock(element));
    Release(element);

    DestroyAsHost(enXml::Create());
}

}  // namespace
