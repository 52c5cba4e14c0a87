// The host's side of the shared tree, in its compiler's layout and its C
// runtime's heap.
#include "tests/xmltree/host_tree.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/xmltree/test_text.h"

// Calls slot 0 with the node in ecx and the flags on the stack, as thiscall wants it, and measures
// what the callee does to the stack. After the push of esi, the node is at 8, the flags at 12 and
// the drift pointer at 16. The callee must pop the flags itself, which brings esp back to esi: a
// drift of 0. One that returns without popping them gives -4. Restoring esp from esi repairs
// either case, and eax is left alone so that the callee's result is returned.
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

namespace host_tree {

template <typename Function>
Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

std::wstring HostRuntimeName() {
    wchar_t name[MAX_PATH];
    // The call gives 0 when the variable is not set and the size needed when the buffer is too
    // small, so both cases fall back to the default name.
    const DWORD length = GetEnvironmentVariableW(L"TREMOLO_SHARED_HEAP", name, MAX_PATH);
    return length > 0 && length < MAX_PATH ? name : L"msvcr90.dll";
}

const HostRuntime& Runtime() {
    // Set up once, at the first use. The modules are not unloaded here, so the function pointers
    // stay valid for the whole run.
    static const HostRuntime runtime = [] {
        LoadLibraryW(L"msvcr90.dll");
        const HMODULE module = LoadLibraryW(HostRuntimeName().c_str());
        if (module == nullptr) ADD_FAILURE() << "the host runtime does not load";
        return HostRuntime{Export<void* (*)(std::size_t)>(module, "malloc"), Export<void (*)(void*)>(module, "free"),
                           Export<HANDLE (*)()>(module, "_get_heap_handle")()};
    }();
    return runtime;
}

// Wine's own counts are no help here: with its checks on, it keeps released
// blocks in use for a while.
std::set<const void*> g_liveBlocks;

void* Allocate(std::size_t bytes) {
    void* block = Runtime().allocate(bytes);
    g_liveBlocks.insert(block);
    return block;
}

void Release(void* block) {
    // Null is accepted as free accepts it; the first append to an element relies on that.
    if (block == nullptr) return;
    // Erasing is the check itself: it removes nothing if the block was released before or did not
    // come from Allocate.
    if (g_liveBlocks.erase(block) == 0) ADD_FAILURE() << "released a block that is not live: " << block;
    Runtime().release(block);
}

// HeapValidate with null would check the whole heap and could answer true, so null is ruled out
// first.
bool IsHostBlock(const void* block) { return block != nullptr && HeapValidate(Runtime().heap, 0, block); }

uint32_t Load(const void* base, std::size_t offset) {
    // The host's objects are read as raw 32-bit words at fixed offsets, without using our own
    // classes, so a wrong layout on our side shows up as a difference.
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

// Up to 7 units lie inside the string itself, longer texts in a block of their own, and the
// capacity word tells which. 7 units stay inside; 8 units take a block of (8 + 1) * 2 = 18 bytes.
// Whatever the string held before is overwritten, not released.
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
    // A string view need not end in a zero, so the terminator is written separately.
    std::memset(static_cast<char*>(storage) + length * 2, 0, 2);
}

const void* TextStorage(const void* s) { return Load(s, kCapacityAt) < 8 ? At(const_cast<void*>(s), kTextAt) : LoadPointer(s, kTextAt); }

std::u16string ReadText(const void* s) {
    // The length word decides how much is read, not the terminator, so a wrong length would be
    // seen.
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

// A table with a single slot. Its address is the first word of every element the host makes, and
// CallSlotZeroAsHost calls through it.
const struct {
    void*(__attribute__((thiscall)) * slotZero)(void*, uint32_t);
} kHostsTable{&HostSlotZero};

int32_t g_worstStackDrift = 0;

void DestroyAsHost(void* node) {
    int32_t drift = 0;
    // Flag 1 asks for the node's memory to be released as well, so the returned pointer is only
    // compared and must not be followed.
    EXPECT_EQ(CallSlotZeroAsHost(node, 1, &drift), node);
    // A later balanced call does not wipe out a drift found earlier; the fixture checks it at the
    // end of the test.
    if (drift != 0) g_worstStackDrift = drift;
}

void* NewHostElement(std::u16string_view name) {
    void* element = Allocate(kElementBytes);
    // Zeroed memory already means no parent, siblings, children or attributes, so only the other
    // fields are filled in.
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
    // An element without attributes has null in both pointers, and the loop ends at once.
    for (char* r = static_cast<char*>(LoadPointer(element, kAttributesAt + kFirstAt)); r != last; r += kRecordBytes)
        records.push_back(r);
    return records;
}

// The host keeps its storage exactly full: every append moves the records.
void HostAppendAttribute(void* element, std::u16string_view name, std::u16string_view value) {
    const std::vector<void*> old = Records(element);
    char* storage = static_cast<char*>(Allocate((old.size() + 1) * kRecordBytes));
    // The strings move byte by byte: a long text's block passes to the new record and a short text
    // lies within the record. So the old storage is released below without freeing its texts, and
    // only after this copy has read from it.
    if (!old.empty()) std::memcpy(storage, old.front(), old.size() * kRecordBytes);
    MakeText(storage + old.size() * kRecordBytes, name);
    MakeText(storage + old.size() * kRecordBytes + kValueAt, value);
    Release(LoadPointer(element, kAttributesAt + kFirstAt));
    StorePointer(element, kAttributesAt + kFirstAt, storage);
    StorePointer(element, kAttributesAt + kLastAt, storage + (old.size() + 1) * kRecordBytes);
    StorePointer(element, kAttributesAt + kStorageEndAt, storage + (old.size() + 1) * kRecordBytes);
}

void HostAppendChild(void* parent, void* child) {
    // The child must be linked nowhere yet, as its own next sibling is not cleared here.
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
    // Siblings are linked forwards only, so the one before the node has to be found by walking
    // from the first child.
    for (void* c : HostChildren(parent)) {
        if (c == node) break;
        previous = c;
    }
    void* next = LoadPointer(node, kNextSiblingAt);
    // Without a previous sibling it is the parent's first child that moves on. If the node was the
    // only child, both ends become null.
    StorePointer(previous ? previous : parent, previous ? kNextSiblingAt : kFirstChildAt, next);
    if (LoadPointer(parent, kLastChildAt) == node) StorePointer(parent, kLastChildAt, previous);
}

void* TheHostsDeletingDestructor(void* node, uint32_t flags) {
    // The node leaves its parent first, so that the parent does not keep a pointer to it.
    if (LoadPointer(node, kParentAt) != nullptr) HostUnlink(node);
    // HostChildren returns a copy of the list, which is needed because each host child unlinks
    // itself from this node while the loop runs. Going through slot 0 lets each child be destroyed
    // by the side that made it.
    for (void* child : HostChildren(node)) DestroyAsHost(child);
    for (void* record : Records(node)) {
        FreeText(At(record, kValueAt));
        FreeText(record);
    }
    Release(LoadPointer(node, kAttributesAt + kFirstAt));
    Release(LoadPointer(node, kAttributesAt + kProxyAt));
    FreeText(At(node, kNameAt));
    // Only now may the node itself go, since every step above still reads its fields.
    if (flags & 1) Release(node);
    return node;
}

// Lets a failed comparison print the element's name and attributes in readable form.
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
    // Covers this element alone; its children have to be asked for separately. Texts that lie
    // inside their strings have no block and are left out.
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

}  // namespace host_tree
