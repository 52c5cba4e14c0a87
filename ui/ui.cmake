# The settings window: its logic and layout on every target, its template
# resource on Windows.
if(WIN32)
  enable_language(RC)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../platform/dialog.cmake)
target_sources(tremolo_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scale_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_dialog_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_dialog_template.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setting_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_window_entry_point.cpp)
if(WIN32)
  target_sources(tremolo_objects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/settings_dialog.rc)
endif()
