# The INI profile store: the Win32 profile functions on Windows, our own
# reader and writer of the file form elsewhere.
if(WIN32)
  target_sources(tremolo_objects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/win32/profile_store.cpp)
else()
  target_sources(tremolo_objects PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/portable/profile_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/portable/ini_document.cpp
    ${CMAKE_CURRENT_LIST_DIR}/portable/ini_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/portable/ini_values.cpp)
endif()
