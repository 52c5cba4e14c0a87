# The element tree shared with the host, and the heap that both sides use.
# The sources are listed once: hosts of our own (the reference host, the
# tests) build their trees from the same classes.
set(TREMOLO_XMLTREE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/wide_string.cpp
  ${CMAKE_CURRENT_LIST_DIR}/attribute_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xml_element.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typed_values.cpp)
if(WIN32)
  list(APPEND TREMOLO_XMLTREE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../platform/win32/shared_heap.cpp)
else()
  list(APPEND TREMOLO_XMLTREE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../platform/portable/shared_heap.cpp)
endif()
target_sources(tremolo_objects PRIVATE ${TREMOLO_XMLTREE_SOURCES})
