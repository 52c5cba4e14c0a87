# The dialog framework and the window system under it. On Windows the
# windows are the system's; elsewhere they live in the shared platform
# library, which the plug-in and its hosts all link to.
target_sources(tremolo_objects PRIVATE
  ${CMAKE_SOURCE_DIR}/ui/dialog.cpp
  ${CMAKE_SOURCE_DIR}/dialog_template/dialog_template.cpp)
if(WIN32)
  target_sources(tremolo_objects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/win32/window_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32/module_manifest.rc)
  target_link_libraries(tremolo_objects PUBLIC comctl32)
  target_link_libraries(tremolo PRIVATE comctl32)
  return()
endif()

target_sources(tremolo_platform PRIVATE
  ${CMAKE_SOURCE_DIR}/platform_library/headless_windows.cpp
  ${CMAKE_SOURCE_DIR}/dialog_template/dialog_template.cpp)
target_sources(tremolo_objects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/portable/window_system.cpp)
