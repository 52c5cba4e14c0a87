# The registry service. On Windows the plug-in calls the system registry; on
# other systems the registry lives in the shared platform library, which the
# plug-in and the host programs all link to, so that they share one.
if(WIN32)
  target_sources(tremolo_objects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/win32/registry.cpp)
  target_link_libraries(tremolo_objects PUBLIC advapi32)
  target_link_libraries(tremolo PRIVATE advapi32)
  return()
endif()

set(_portable ${CMAKE_CURRENT_LIST_DIR}/portable)
set(_library ${CMAKE_SOURCE_DIR}/platform_library)
add_library(tremolo_platform SHARED
  ${_library}/registry_file_reader.cpp
  ${_library}/registry_file_writer.cpp
  ${_library}/registry_library.cpp
  ${_library}/registry_names.cpp
  ${_library}/registry_store.cpp
  ${_library}/registry_tree.cpp
)
target_include_directories(tremolo_platform PUBLIC ${CMAKE_SOURCE_DIR})
tremolo_warnings(tremolo_platform)
# Only the C API is exported: everything else is hidden, and the version
# script keeps the C++ runtime's inline symbols local too.
set_target_properties(tremolo_platform PROPERTIES
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
set(_platform_map ${CMAKE_BINARY_DIR}/tremolo_platform.map)
file(WRITE ${_platform_map} "{\n  global:\n    TremoloReg*;\n    TremoloWnd*;\n  local: *;\n};\n")
target_link_options(tremolo_platform PRIVATE -Wl,--version-script=${_platform_map} -Wl,--no-undefined)
set_property(TARGET tremolo_platform APPEND PROPERTY LINK_DEPENDS ${_platform_map})

target_sources(tremolo_objects PRIVATE ${_portable}/registry.cpp)
target_link_libraries(tremolo_objects PUBLIC tremolo_platform)
target_link_libraries(tremolo PRIVATE tremolo_platform)
# The plug-in finds the platform library beside itself, wherever both lie.
set_target_properties(tremolo PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")
