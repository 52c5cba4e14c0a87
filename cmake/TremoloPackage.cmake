# Packages of the installed tree, made by CPack from the build tree that was
# tested: Debian packages of the native build, one per install component
# (TremoloInstall.cmake), and a ZIP of the Windows one.
#   cpack --config build/native/CPackConfig.cmake   (scripts/package.sh does both)
set(CPACK_PACKAGE_NAME tremolo)
set(CPACK_PACKAGE_VENDOR "Quorvel Ltd (CY)")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio effect plug-in library and preset editor")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tremolo-${PROJECT_VERSION}-win32)
  # With the 64-bit build's DAW plug-ins in bin/x64 (the win64 preset's
  # tree, built first).
  set(TREMOLO_WIN64_BUILD_DIR "" CACHE PATH "The 64-bit build whose DAW plug-ins the archive carries")
  if(TREMOLO_WIN64_BUILD_DIR)
    set(CPACK_INSTALL_CMAKE_PROJECTS
        "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/" "${TREMOLO_WIN64_BUILD_DIR};${PROJECT_NAME};daw_x64;/")
  endif()
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${TREMOLO_PACKAGE_PREFIX})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${TREMOLO_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TREMOLO_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tremolo developers <tremolo@quorvel.example>")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Dependencies from what the binaries link, by dpkg-shlibdeps; our own
# libraries are named by the component dependencies below instead.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/bin)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

# Each description's first line is its package's summary.
set(_about
  "Each channel of a mono or stereo stream is multiplied by a raised-cosine\n"
  "oscillator of its own frequency, scaled by a per-channel gain, optionally\n"
  "negated, and mixed with a share of the unprocessed signal.\n")
foreach(component IN LISTS TREMOLO_COMPONENTS)
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${TREMOLO_PACKAGE_${component}})
endforeach()

# The shared libraries (the only package CPack writes a shlibs file for,
# which tells packages that link them what to depend on); the trigger refreshes the linker's cache (the multiarch
# folder is one CPack would call ldconfig for from scripts), and the scripts
# make and, on purge, remove the plug-in's common data folder.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
foreach(script postinst postrm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/${script}.in ${PROJECT_BINARY_DIR}/generated/debian/${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers
  ${PROJECT_BINARY_DIR}/generated/debian/postinst ${PROJECT_BINARY_DIR}/generated/debian/postrm)
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION "audio effect plug-in library (tremolo)\n" ${_about}
  "This package holds the plug-in library, which hosts load at run time, the\n"
  "platform library that they share with it, and the German texts of its\n"
  "settings window.")

set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "audio effect plug-in library (tremolo) - development files\n"
  ${_about} "This package holds the headers, the pkg-config file and the CMake package\n"
  "for authors of hosts.")

set(CPACK_COMPONENT_HOST_DEPENDS runtime)
set(CPACK_DEBIAN_HOST_PACKAGE_SECTION sound)
string(CONCAT CPACK_DEBIAN_HOST_DESCRIPTION "reference host of the tremolo audio effect\n" ${_about}
  "tremolo-host puts sound files through the plug-in library, with its\n"
  "presets from INI, registry and XML files, and draws what it did.")

# The windows' modules link the platform library, which dpkg-shlibdeps
# does not name, as it is built here.
if(TARGET tremolo-stereo-lv2-window)
  set(CPACK_COMPONENT_LV2_DEPENDS runtime)
endif()
set(CPACK_DEBIAN_LV2_PACKAGE_SECTION sound)
string(CONCAT CPACK_DEBIAN_LV2_DESCRIPTION "tremolo audio effect as LV2 plug-ins\n" ${_about}
  "This package holds a mono and a stereo LV2 plug-in on the library's\n"
  "kernel, with the bundled presets and a window of their own (X11), for\n"
  "any LV2 host.")

# The DAW plug-ins, one package a format. The JACK programs open libjack
# when they start, so no linked library tells dpkg-shlibdeps of it.
foreach(format vst3 clap jack)
  string(TOUPPER ${format} FORMAT)
  set(CPACK_DEBIAN_${FORMAT}_PACKAGE_SECTION sound)
  # Their windows link the platform library too.
  set(CPACK_COMPONENT_${FORMAT}_DEPENDS runtime)
endforeach()
string(CONCAT CPACK_DEBIAN_VST3_DESCRIPTION "tremolo audio effect as VST3 plug-ins\n" ${_about}
  "This package holds a mono and a stereo VST3 plug-in on the library's\n"
  "kernel, with the bundled presets as programs, for any VST3 host.")
string(CONCAT CPACK_DEBIAN_CLAP_DESCRIPTION "tremolo audio effect as CLAP plug-ins\n" ${_about}
  "This package holds a mono and a stereo CLAP plug-in on the library's\n"
  "kernel, with the bundled presets, for any CLAP host.")
set(CPACK_DEBIAN_JACK_PACKAGE_DEPENDS "libjack-jackd2-0 | libjack-0.125")
string(CONCAT CPACK_DEBIAN_JACK_DESCRIPTION "tremolo audio effect as JACK programs\n" ${_about}
  "This package holds a mono and a stereo program that put the effect on\n"
  "a JACK server's audio, for a live input without a DAW.")

include(CPack)
