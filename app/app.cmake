# The application object, the data folder paths and the language resources,
# with the shipped translation.
target_sources(tremolo_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/path_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_app.cpp
  ${CMAKE_SOURCE_DIR}/platform/${TREMOLO_PLATFORM}/folders.cpp
  ${CMAKE_SOURCE_DIR}/platform/${TREMOLO_PLATFORM}/resource_library.cpp)

if(WIN32)
  target_sources(tremolo_objects PRIVATE ${CMAKE_SOURCE_DIR}/platform/image_bounds.cpp)
  target_link_libraries(tremolo_objects PUBLIC shell32)
  target_link_libraries(tremolo PRIVATE shell32)
  enable_language(RC)
else()
  target_sources(tremolo_objects PRIVATE ${CMAKE_SOURCE_DIR}/platform/portable/res_file.cpp)
  # Only the library starts itself; programs that link the objects do not.
  target_sources(tremolo PRIVATE ${CMAKE_SOURCE_DIR}/platform/portable/module_startup.cpp)
  target_include_directories(tremolo PRIVATE ${CMAKE_SOURCE_DIR})
  tremolo_warnings(tremolo)
  target_link_libraries(tremolo PRIVATE ${CMAKE_DL_LIBS})
  find_program(TREMOLO_WINDRES NAMES i686-w64-mingw32-windres x86_64-w64-mingw32-windres windres REQUIRED)
endif()

# A language library from its resource script, into bin/: on Windows a
# resource-only DLL (<name>.dll), elsewhere the compiled resource file
# (<name>.res) that the module reads as data.
function(tremolo_language_library target name rc_file)
  if(WIN32)
    add_library(${target} MODULE ${rc_file})
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name} LINKER_LANGUAGE C)
    target_link_options(${target} PRIVATE -nostdlib -Wl,-e,0)
  else()
    set(res ${CMAKE_BINARY_DIR}/bin/${name}.res)
    add_custom_command(OUTPUT ${res}
      COMMAND ${TREMOLO_WINDRES} --preprocessor=${CMAKE_C_COMPILER} --preprocessor-arg=-E
              --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED -O res -i ${rc_file} -o ${res}
      DEPENDS ${rc_file} VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${res})
  endif()
endfunction()

tremolo_language_library(tremolo_german Tremolo.de ${CMAKE_CURRENT_LIST_DIR}/languages/german.rc)
