// A shared heap that watches every block for the length of one test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/shared_heap.h"

class WatchedHeap {
public:
    WatchedHeap();   // binds itself as the shared heap
    ~WatchedHeap();  // binds the heap before it again and frees what it kept
    WatchedHeap(const WatchedHeap&) = delete;
    WatchedHeap& operator=(const WatchedHeap&) = delete;

    std::size_t LiveBlocks() const;
    bool IsLive(const void* block) const;
    std::size_t Allocations() const { return blocks_.size(); }
    const std::vector<void*>& Releases() const { return releases_; }

    // The next `count` allocations succeed, the ones after them fail.
    void FailAllocationsAfter(std::size_t count) { allocationsLeft_ = count; }

    // Called with each block as it is released, before anything else.
    std::function<void(void* block)> onRelease;

private:
    struct Block {
        std::size_t bytes;
        bool released;
    };

    static void* Allocate(std::size_t bytes);
    static void Release(void* block);

    static WatchedHeap* current_;
    tremolo::platform::SharedHeap previous_;
    // Released blocks are kept, filled with 0xDD, until the heap goes: tests
    // can look at released nodes, and reads of released memory show.
    std::map<const void*, Block> blocks_;
    std::vector<void*> releases_;
    std::size_t allocationsLeft_ = SIZE_MAX;
};

// A test that leaves no block of its own behind.
class WatchedHeapTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(heap.LiveBlocks(), 0u) << "blocks leaked"; }

    WatchedHeap heap;
};
