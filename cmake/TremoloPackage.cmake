# Packages of the installed tree, made by CPack from the build tree that was
# tested: a Debian package of the native build, a ZIP of the Windows one.
#   cpack --config build/native/CPackConfig.cmake   (scripts/package.sh does both)
set(CPACK_PACKAGE_NAME tremolo)
set(CPACK_PACKAGE_VENDOR "Quorvel Ltd (CY)")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio effect plug-in library, LV2 plug-ins and host")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tremolo-${PROJECT_VERSION}-win32)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tremolo developers <tremolo@quorvel.example>")
  string(CONCAT CPACK_PACKAGE_DESCRIPTION
      "Each channel of a mono or stereo stream is multiplied by a raised-cosine\n"
      "oscillator of its own frequency, scaled by a per-channel gain, optionally\n"
      "negated, and mixed with a share of the unprocessed signal.\n"
      "This package holds the plug-in library and its platform library, the\n"
      "reference host tremolo-host, the LV2 plug-ins (mono and stereo), the\n"
      "headers and pkg-config file for host authors, and example presets.")
  # Dependencies from what the binaries link, by dpkg-shlibdeps; the
  # package's own libraries answer for themselves through its shlibs file.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
  # The libraries lie in the multiarch folder, where CPack adds no ldconfig
  # call: the trigger refreshes the linker's cache.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
