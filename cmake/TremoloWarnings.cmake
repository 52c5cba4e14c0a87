# Compiler settings that every target of ours shares.
function(tremolo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # host_contract.h declares enXml for C as a struct.
    target_compile_options(${target} PRIVATE -Wno-mismatched-tags)
  endif()
  # The oscillator's arithmetic must be exactly the double-precision sequence
  # written in the source on every target: no fused multiply-adds, and SSE2
  # instead of x87's 80-bit intermediates on i686.
  target_compile_options(${target} PRIVATE -ffp-contract=off)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "i.86")
    target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
  endif()
endfunction()
