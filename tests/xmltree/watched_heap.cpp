#include "tests/xmltree/watched_heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using tremolo::platform::ReplaceSharedHeap;

WatchedHeap* WatchedHeap::current_ = nullptr;

WatchedHeap::WatchedHeap() : previous_(ReplaceSharedHeap({&Allocate, &Release})) { current_ = this; }

WatchedHeap::~WatchedHeap() {
    ReplaceSharedHeap(previous_);
    current_ = nullptr;
    for (const auto& [block, info] : blocks_) std::free(const_cast<void*>(block));
}

std::size_t WatchedHeap::LiveBlocks() const {
    return std::size_t(std::count_if(blocks_.begin(), blocks_.end(), [](const auto& b) { return !b.second.released; }));
}

bool WatchedHeap::IsLive(const void* block) const {
    const auto found = blocks_.find(block);
    return found != blocks_.end() && !found->second.released;
}

void* WatchedHeap::Allocate(std::size_t bytes) {
    WatchedHeap& heap = *current_;
    if (heap.allocationsLeft_ == 0) return nullptr;
    --heap.allocationsLeft_;
    void* block = std::malloc(bytes);
    std::memset(block, 0xCD, bytes);  // no zeros to rely on
    heap.blocks_[block] = Block{bytes, false};
    return block;
}

void WatchedHeap::Release(void* block) {
    WatchedHeap& heap = *current_;
    if (heap.onRelease) heap.onRelease(block);
    const auto found = heap.blocks_.find(block);
    if (found == heap.blocks_.end() || found->second.released) {
        ADD_FAILURE() << "released a block that is not live: " << block;
        return;
    }
    found->second.released = true;
    heap.releases_.push_back(block);
    std::memset(block, 0xDD, found->second.bytes);
}
