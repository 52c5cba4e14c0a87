# The install folders, fixed before any subproject (googletest) asks
# GNUInstallDirs for them. Where the system has a multiarch library folder (Debian's lib/x86_64-linux-gnu),
# libraries go there under every prefix, as the system's own linker and
# pkg-config search it under /usr/local too.
if(NOT WIN32 AND CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CMAKE_INSTALL_LIBDIR)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)

# The Debian packages install under /usr; the plug-in there keeps its common
# data in the folder its package owns, as the file-system hierarchy puts a
# package's state.
set(TREMOLO_PACKAGE_PREFIX /usr)
set(TREMOLO_PACKAGED_DATA /var/lib/tremolo)
set(TREMOLO_PACKAGE_PATH_DEFINITIONS TREMOLO_PACKAGED_LIBDIR="${TREMOLO_PACKAGE_PREFIX}/${CMAKE_INSTALL_LIBDIR}"
                                     TREMOLO_PACKAGED_DATA="${TREMOLO_PACKAGED_DATA}")
