// A host of another compiler's making, played on the 32-bit target: its
// tree lives in its C runtime's heap, laid out byte for byte as it expects,
// and it destroys every node through slot 0 as that compiler calls a
// virtual destructor.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Calls slot 0 of an object's table as the host's compiler does: the object
// in ECX, the flags word pushed, the callee popping it. Writes how far ESP
// moved across the call: 0 when the callee popped exactly its argument.
extern "C" void* CallSlotZeroAsHost(void* object, uint32_t flags, int32_t* stackDrift);

namespace host_tree {

// The C runtime that the host allocates from: the one TREMOLO_SHARED_HEAP
// names, else msvcr90.dll. Both are loaded before our code first allocates.
struct HostRuntime {
    void* (*allocate)(std::size_t);
    void (*release)(void*);
    HANDLE heap;
};

const HostRuntime& Runtime();

// The host's heap, counted: blocks released twice or to no allocation show,
// and so do blocks left over.
extern std::set<const void*> g_liveBlocks;
void* Allocate(std::size_t bytes);
void Release(void* block);
bool IsHostBlock(const void* block);

// The host's objects, by the byte offsets of its 32-bit layout.
constexpr std::size_t kTableAt = 0, kFirstChildAt = 4, kNextSiblingAt = 8, kParentAt = 12, kLastChildAt = 16;
constexpr std::size_t kAttributesAt = 20, kNameAt = 44, kReservedAt = 72, kElementBytes = 76;
constexpr std::size_t kProxyAt = 0, kFirstAt = 12, kLastAt = 16, kStorageEndAt = 20;  // of the attribute list
constexpr std::size_t kTextAt = 4, kLengthAt = 20, kCapacityAt = 24;                  // of a string
constexpr std::size_t kValueAt = 28, kRecordBytes = 56;                               // of an attribute

constexpr uint32_t kHostsRuntimeWord = 0xA110CA7E, kHostsReservedWord = 0x0BAD5EED;

uint32_t Load(const void* base, std::size_t offset);
void* LoadPointer(const void* base, std::size_t offset);
char* At(void* base, std::size_t offset);

// The worst stack drift that a call through slot 0 left, 0 when none did.
extern int32_t g_worstStackDrift;
void DestroyAsHost(void* node);

void* NewHostElement(std::u16string_view name);
std::vector<void*> Records(const void* element);
// The host keeps its storage exactly full: every append moves the records.
void HostAppendAttribute(void* element, std::u16string_view name, std::u16string_view value);
void HostAppendChild(void* parent, void* child);
std::vector<void*> HostChildren(const void* parent);

// What the host reads of an element that either side made.
struct Seen {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen);
Seen SeenByHost(void* element);

// Every block of an element that the host would release.
std::vector<const void*> BlocksOf(void* element);

}  // namespace host_tree
