# The kernel's vector code: SSE2 everywhere (the i686 baseline), and on
# x86-64 an AVX2 build as well, chosen at run time.
target_sources(tremolo_objects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tremolo_kernel_sse2.cpp)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  target_sources(tremolo_objects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tremolo_kernel_avx2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cpu_features.cpp)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/tremolo_kernel_avx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/tremolo_kernel.cpp PROPERTIES
    COMPILE_DEFINITIONS TREMOLO_AVX2_KERNEL)
endif()
