# What `cmake --install` puts where, by GNUInstallDirs. Native: the plug-in
# and the platform library (each with its SONAME), the host, the LV2 bundle,
# the host-facing headers, the German resources, the examples, the manual
# page, tremolo.pc and the CMake package, each in the component of the
# Debian package that holds it (TremoloPackage.cmake). Windows: the DLL, its
# language library, the editor, the header, the licence and the example
# presets.
include(${CMAKE_CURRENT_LIST_DIR}/TremoloInstallDirs.cmake)

# The Debian packages, by component, as Debian splits a library: the shared
# libraries under the SONAME's name, the files to build against them, the
# program, the plug-ins of each format, the JACK programs.
set(TREMOLO_COMPONENTS runtime development host lv2)
if(TREMOLO_DAW_PLUGINS)
  list(APPEND TREMOLO_COMPONENTS vst3 clap jack)
endif()
set(TREMOLO_PACKAGE_runtime libtremolo${PROJECT_VERSION_MAJOR})
set(TREMOLO_PACKAGE_development libtremolo-dev)
set(TREMOLO_PACKAGE_host tremolo-host)
foreach(format lv2 vst3 clap jack)
  set(TREMOLO_PACKAGE_${format} tremolo-${format})
endforeach()

# The licence in Debian's machine-readable form, from LICENSE itself.
function(tremolo_debian_copyright output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER' before its text")
  endif()
  set(holder "${CMAKE_MATCH_1}")
  string(REPLACE "\n\n" "\n.\n" text "${CMAKE_MATCH_2}")
  string(REPLACE "\n" "\n " text " ${text}")
  file(WRITE ${output}
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n\n"
    "Files: *\nCopyright: ${holder}\nLicense: Expat\n\n"
    "License: Expat\n${text}\n")
endfunction()

set(TREMOLO_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/tremolo)

# In the tree the host-facing headers name each other by folder; side by side
# in include/tremolo, they name the file alone.
function(tremolo_install_headers)
  foreach(header IN LISTS ARGN)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${header})
    file(READ ${PROJECT_SOURCE_DIR}/${header} text)
    string(REGEX REPLACE "#include \"[a-z_]+/([a-z_]+\\.h)\"" "#include \"\\1\"" text "${text}")
    get_filename_component(name ${header} NAME)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/generated/include/${name} CONTENT "${text}")
    install(FILES ${PROJECT_BINARY_DIR}/generated/include/${name} DESTINATION ${TREMOLO_INSTALL_INCLUDEDIR}
            COMPONENT development)
  endforeach()
endfunction()
tremolo_install_headers(plugin/host_contract.h plugin/tremolo_parameters.h base/abi_types.h)

if(WIN32)
  # Hosts load the DLL by name: the import library stays out.
  install(TARGETS tremolo tremolo-edit
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} EXCLUDE_FROM_ALL COMPONENT import_libraries)
  install(TARGETS tremolo_german LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Text files with Windows line ends, which every editor there shows.
  set(_text ${PROJECT_BINARY_DIR}/generated/windows)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/windows-readme.txt.in ${_text}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${_text}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${_text}/README.txt ${_text}/LICENSE.txt DESTINATION .)
  # presets.ini and presets.reg are kept with Windows line ends already.
  configure_file(${PROJECT_SOURCE_DIR}/examples/presets.xml ${_text}/presets.xml @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/presets.ini ${PROJECT_SOURCE_DIR}/examples/presets.reg
                ${_text}/presets.xml DESTINATION examples)
  return()
endif()

set_target_properties(tremolo tremolo_platform_library PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})

# The installed tree may move as a whole (a staging folder, a package
# unpacked anywhere): programs find the libraries relative to themselves.
file(RELATIVE_PATH TREMOLO_LIBDIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set(TREMOLO_PLUGIN_FILE ${CMAKE_SHARED_LIBRARY_PREFIX}tremolo${CMAKE_SHARED_LIBRARY_SUFFIX}.${PROJECT_VERSION_MAJOR})
set(TREMOLO_PLATFORM_FILE
    ${CMAKE_SHARED_LIBRARY_PREFIX}tremolo_platform${CMAKE_SHARED_LIBRARY_SUFFIX}.${PROJECT_VERSION_MAJOR})
set_target_properties(tremolo-host PROPERTIES INSTALL_RPATH "$ORIGIN/${TREMOLO_LIBDIR_FROM_BINDIR}")
target_compile_definitions(tremolo_host PRIVATE
  TREMOLO_INSTALLED_PLUGIN="${TREMOLO_LIBDIR_FROM_BINDIR}/${TREMOLO_PLUGIN_FILE}")

# Hosts load the plug-in by its SONAME and link only the platform library.
install(TARGETS tremolo LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP COMPONENT runtime)
install(TARGETS tremolo_platform_library LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
        NAMELINK_COMPONENT development)
install(TARGETS tremolo-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)

# LV2 hosts look in lib/lv2 of each prefix, whatever the library folder.
# The whole bundle as built; its modules (the plug-ins', and the windows'
# where the DAW plug-ins are built) through their targets, which strip them.
set(TREMOLO_INSTALL_LV2DIR lib/lv2)
if(TARGET tremolo_lv2)
  foreach(_lv2_module tremolo_lv2 tremolo-mono-lv2-window tremolo-stereo-lv2-window)
    if(TARGET ${_lv2_module})
      install(TARGETS ${_lv2_module} LIBRARY DESTINATION ${TREMOLO_INSTALL_LV2DIR}/tremolo.lv2 COMPONENT lv2)
    endif()
  endforeach()
  get_target_property(_lv2_bundle tremolo_lv2 LIBRARY_OUTPUT_DIRECTORY)
  install(DIRECTORY ${_lv2_bundle}/ DESTINATION ${TREMOLO_INSTALL_LV2DIR}/tremolo.lv2 COMPONENT lv2
          PATTERN "*${CMAKE_SHARED_MODULE_SUFFIX}" EXCLUDE)
endif()

tremolo_install_headers(platform_library/tremolo_platform.h platform_library/tremolo_windows.h
                        base/window_messages.h)
# A project that adds this tree links the same target as one that finds the
# installed package: the host-facing headers side by side, and the platform
# library; it loads $<TARGET_FILE:tremolo>.
add_library(tremolo_host_interface INTERFACE)
target_include_directories(tremolo_host_interface INTERFACE ${PROJECT_BINARY_DIR}/generated/include)
target_link_libraries(tremolo_host_interface INTERFACE tremolo_platform_library)
add_library(Tremolo::Tremolo ALIAS tremolo_host_interface)

install(FILES ${PROJECT_BINARY_DIR}/bin/Tremolo.de.res DESTINATION ${CMAKE_INSTALL_DATADIR}/tremolo COMPONENT runtime)

# Each package's documentation folder: the licence, and in the Debian
# packages the packaging's changelog (which a plain install leaves out).
set(_debian_changelog ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
file(STRINGS ${_debian_changelog} _newest LIMIT_COUNT 1)
if(NOT _newest MATCHES "^tremolo \\(${PROJECT_VERSION}-${TREMOLO_DEBIAN_REVISION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog starts with '${_newest}', "
                      "not with an entry for ${PROJECT_VERSION}-${TREMOLO_DEBIAN_REVISION}")
endif()
tremolo_debian_copyright(${PROJECT_BINARY_DIR}/generated/copyright)
foreach(component IN LISTS TREMOLO_COMPONENTS)
  set(TREMOLO_DOCDIR_${component} ${CMAKE_INSTALL_DATAROOTDIR}/doc/${TREMOLO_PACKAGE_${component}})
  install(FILES ${PROJECT_BINARY_DIR}/generated/copyright DESTINATION ${TREMOLO_DOCDIR_${component}}
          COMPONENT ${component})
  install(FILES ${PROJECT_BINARY_DIR}/generated/changelog.Debian.gz DESTINATION ${TREMOLO_DOCDIR_${component}}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/generated/changelog.gz DESTINATION ${TREMOLO_DOCDIR_host} COMPONENT host)
install(FILES
  ${PROJECT_SOURCE_DIR}/examples/presets.ini
  ${PROJECT_SOURCE_DIR}/examples/presets.reg
  ${PROJECT_SOURCE_DIR}/examples/presets.xml
  ${PROJECT_SOURCE_DIR}/examples/test-signal.wav
  DESTINATION ${TREMOLO_DOCDIR_host}/examples COMPONENT host)

# The manual page with the version filled in, compressed as man and Debian
# expect it.
configure_file(${PROJECT_SOURCE_DIR}/docs/tremolo-host.1.in ${PROJECT_BINARY_DIR}/man/tremolo-host.1 @ONLY)
set(_manual ${PROJECT_BINARY_DIR}/man/tremolo-host.1.gz)
add_custom_command(OUTPUT ${_manual}
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${PROJECT_BINARY_DIR}/man/tremolo-host.1 ${_manual}
  DEPENDS ${PROJECT_BINARY_DIR}/man/tremolo-host.1 VERBATIM)
add_custom_target(tremolo_manual ALL DEPENDS ${_manual})

# The release notes, in Debian's changelog form; the newest entry must be
# this version's.
set(_changelog ${PROJECT_SOURCE_DIR}/docs/changelog)
file(STRINGS ${_changelog} _newest LIMIT_COUNT 1)
if(NOT _newest MATCHES "^tremolo \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "docs/changelog starts with '${_newest}', not with an entry for ${PROJECT_VERSION}")
endif()
set(_compressed)
foreach(pair "${_changelog}|changelog.gz" "${_debian_changelog}|changelog.Debian.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/generated/${name}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${PROJECT_BINARY_DIR}/generated/${name}
    DEPENDS ${source} VERBATIM)
  list(APPEND _compressed ${PROJECT_BINARY_DIR}/generated/${name})
endforeach()
add_custom_target(tremolo_changelog ALL DEPENDS ${_compressed})
install(FILES ${_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT host)

# For host authors: tremolo.pc and find_package(Tremolo), both relative to
# where they lie.
file(RELATIVE_PATH TREMOLO_PREFIX_FROM_PCDIR ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" TREMOLO_PREFIX_FROM_PCDIR "${TREMOLO_PREFIX_FROM_PCDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/tremolo.pc.in ${PROJECT_BINARY_DIR}/generated/tremolo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/generated/tremolo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)

set(_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tremolo)
file(RELATIVE_PATH TREMOLO_PREFIX_FROM_CONFIG ${CMAKE_INSTALL_PREFIX}/${_config_dir} ${CMAKE_INSTALL_PREFIX})
include(CMakePackageConfigHelpers)
configure_file(${CMAKE_CURRENT_LIST_DIR}/TremoloConfig.cmake.in ${PROJECT_BINARY_DIR}/generated/TremoloConfig.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/generated/TremoloConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/generated/TremoloConfig.cmake ${PROJECT_BINARY_DIR}/generated/TremoloConfigVersion.cmake
        DESTINATION ${_config_dir} COMPONENT development)
