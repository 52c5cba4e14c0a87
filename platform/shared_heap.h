// The heap that host and plug-in share: every block that either side may
// release (tree nodes, attribute storage, proxy blocks, string storage)
// comes from here.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace tremolo::platform {

struct SharedHeap {
    void* (*allocate)(std::size_t bytes);  // null when exhausted
    void (*release)(void* block);
};

// The platform's rule, applied once, at first use:
// - Windows: the malloc and free of the module whose file name the
//   environment variable TREMOLO_SHARED_HEAP gives (for example
//   "msvcr100.dll"), else of msvcr90.dll, the host's C runtime, wherever it
//   was loaded from; the module must already be loaded and export both.
//   Otherwise our own C runtime's heap.
// - Elsewhere: malloc and free; a process has one C library.
SharedHeap BindSharedHeap();

inline SharedHeap& BoundSharedHeap() {
    static SharedHeap heap = BindSharedHeap();
    return heap;
}

// Binds another heap, for embedders with a heap of their own and for tests
// that watch the blocks; returns the one bound before. Blocks already
// handed out must still be released through the heap they came from.
inline SharedHeap ReplaceSharedHeap(SharedHeap heap) { return std::exchange(BoundSharedHeap(), heap); }

// Throws std::bad_alloc when the heap is exhausted, as operator new would.
inline void* SharedAllocate(std::size_t bytes) {
    void* block = BoundSharedHeap().allocate(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

inline void SharedRelease(void* block) noexcept {
    if (block != nullptr) BoundSharedHeap().release(block);
}

}  // namespace tremolo::platform
