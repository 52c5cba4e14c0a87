# A folder's library: static, its symbols hidden (the plug-in exports only
# its list, the platform library only its C API), with the shared warnings.
function(tremolo_library target)
  add_library(${target} STATIC ${ARGN})
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  tremolo_warnings(${target})
endfunction()
