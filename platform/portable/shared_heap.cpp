#include "platform/shared_heap.h"

#include <cstdlib>

SharedHeap BindSharedHeap() { return SharedHeap{std::malloc, std::free}; }
