// The bytes the program and the plug-in hold through operator new, counted
// exactly, for checks that memory stays flat (the C library's own figures
// include the allocator's caches). Sanitizers bring allocators of their own;
// there the leak checker takes over and nothing is counted.
#pragma once

#include <cstddef>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TREMOLO_COUNTS_HEAP 1
inline constexpr bool HeapIsMeasured() { return true; }
#else
#define TREMOLO_COUNTS_HEAP 0
inline constexpr bool HeapIsMeasured() { return false; }
#endif

// 0 when nothing is counted.
std::size_t HeapInUse();
