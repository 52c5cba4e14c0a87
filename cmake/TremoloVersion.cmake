# The project version, declared once by project(), reaches every place that
# shows it: the host's --version, the LV2 descriptions and, on Windows, the
# version resources of the DLL and the editor.

# The LV2 plug-ins keep one URI across releases, so their minor version
# carries the project's major and minor numbers, 100 x major + 2 x minor
# (5.0 -> 500, 5.1 -> 502): it grows with every release, stays even (an odd
# one marks a development version that hosts hide) and is never 0. The micro
# version is the patch number.
if(PROJECT_VERSION_MINOR GREATER_EQUAL 50)
  message(FATAL_ERROR "the LV2 minor version holds project minor numbers up to 49")
endif()
math(EXPR TREMOLO_LV2_MINOR_VERSION "100 * ${PROJECT_VERSION_MAJOR} + 2 * ${PROJECT_VERSION_MINOR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/tremolo_version.h.in
               ${PROJECT_BINARY_DIR}/generated/tremolo_version.h @ONLY)
add_library(tremolo_version INTERFACE)
target_include_directories(tremolo_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

if(NOT WIN32)
  target_link_libraries(tremolo_host PRIVATE tremolo_version)
  if(TARGET make-lv2-turtle)
    target_link_libraries(make-lv2-turtle PRIVATE tremolo_version)
  endif()
endif()

# A VERSIONINFO resource for a Windows target: FILETYPE VFT_DLL or VFT_APP.
function(tremolo_version_resource target file_type description)
  set(TREMOLO_RC_FILE_TYPE ${file_type})
  set(TREMOLO_RC_DESCRIPTION ${description})
  get_target_property(TREMOLO_RC_NAME ${target} OUTPUT_NAME)
  if(NOT TREMOLO_RC_NAME)
    set(TREMOLO_RC_NAME ${target})
  endif()
  if(file_type STREQUAL "VFT_DLL")
    set(TREMOLO_RC_FILE_NAME ${TREMOLO_RC_NAME}${CMAKE_SHARED_LIBRARY_SUFFIX})
  else()
    set(TREMOLO_RC_FILE_NAME ${TREMOLO_RC_NAME}${CMAKE_EXECUTABLE_SUFFIX})
  endif()
  set(rc ${PROJECT_BINARY_DIR}/generated/${target}_version.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version_info.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

if(WIN32)
  enable_language(RC)
  tremolo_version_resource(tremolo VFT_DLL "Tremolo audio effect plug-in")
  tremolo_version_resource(tremolo-edit VFT_APP "Tremolo preset editor")
endif()
