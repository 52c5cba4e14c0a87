# A kernel path against the reference loop on the same block: a library for
# the kernel's tests and for the benchmark programs, which may be built
# without the tests.
include_guard(GLOBAL)
add_library(kernel_comparison STATIC ${CMAKE_CURRENT_LIST_DIR}/kernel_comparison.cpp)
target_link_libraries(kernel_comparison PUBLIC tremolo_dsp)
tremolo_warnings(kernel_comparison)
