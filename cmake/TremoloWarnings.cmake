# The warnings that every target of ours shares. The floating-point flags
# that exactness needs are the kernel's usage requirement
# (cmake/TremoloExactArithmetic.cmake), not a matter of warnings.
function(tremolo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # host_contract.h declares enXml for C as a struct.
    target_compile_options(${target} PRIVATE -Wno-mismatched-tags)
  endif()
endfunction()
