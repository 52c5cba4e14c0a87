# Replacing a file. On Windows the system's profile functions write their own
# files; elsewhere one implementation serves the plug-in's profile store and
# the host's outputs alike, linked into each.
if(WIN32)
  return()
endif()
add_library(tremolo_replace_file STATIC ${CMAKE_CURRENT_LIST_DIR}/portable/replace_file.cpp)
target_include_directories(tremolo_replace_file PUBLIC ${CMAKE_SOURCE_DIR})
tremolo_warnings(tremolo_replace_file)
set_target_properties(tremolo_replace_file PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(tremolo_objects PUBLIC tremolo_replace_file)
target_link_libraries(tremolo PRIVATE tremolo_replace_file)
