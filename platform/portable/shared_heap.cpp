#include "platform/shared_heap.h"

#include <cstdlib>

namespace tremolo::platform {

SharedHeap BindSharedHeap() { return SharedHeap{std::malloc, std::free}; }

}  // namespace tremolo::platform
