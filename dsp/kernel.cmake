# The kernel's vector code: SSE2 everywhere (the i686 baseline), and builds
# for AVX2 and AVX-512 as well, chosen at run time.
target_sources(tremolo_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tremolo_kernel_sse2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tremolo_kernel_avx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tremolo_kernel_avx512.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cpu_features.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/tremolo_kernel_avx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/tremolo_kernel_avx512.cpp PROPERTIES
  COMPILE_OPTIONS "-mavx512f;-mavx512dq")
