/* A C runtime's heap as the plug-in binds it for the tree it shares with
 * the host (TREMOLO_SHARED_HEAP): malloc and free by those names, whose
 * allocations fail while the test says so. */
#include <stddef.h>
#include <stdlib.h>

static volatile int failing;

void* FailingHeapAllocate(size_t bytes) { return failing ? NULL : malloc(bytes); }
void FailingHeapRelease(void* block) { free(block); }
void FailingHeapFail(int on) { failing = on; }
