/*
 * Keeps a running total of heap bytes by replacing the global operator new and delete: allocating
 * adds the block's usable size, releasing takes it off.
 */
#include "tests/reliability/memory_in_use.h"

#if TREMOLO_COUNTS_HEAP
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> liveBytes{0};
}  // namespace

std::size_t HeapInUse() { return liveBytes.load(std::memory_order_relaxed); }

// The replacements serve the plug-in too: a program's global operator new
// is the one every library in the process calls.
void* operator new(std::size_t bytes) {
    // malloc(0) may return null, which would pass for a failure here.
    void* block = std::malloc(bytes != 0 ? bytes : 1);
    if (block == nullptr) throw std::bad_alloc();
    // The usable size, not the requested one: delete can ask for it again from the pointer alone.
    liveBytes.fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
    return block;
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    // Must precede free, after which the block cannot be measured.
    liveBytes.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }
#else
std::size_t HeapInUse() { return 0; }
#endif
