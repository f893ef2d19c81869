# Installing and packaging the programs of one tree.
#
# `cmake --install build/<preset> --prefix DIR` lays out DIR/bin/ (the
# programs), DIR/share/velmora/checksums.tsv (the reference checksums, which
# the tools find from their own executable as ../share/velmora/) and
# DIR/share/doc/velmora/README.md.
#
# `cmake --build --preset <preset> --target package` makes, in the tree, a
# .tar.gz and a .deb (Linux) or a .zip (Windows). Every package is named for
# its profile and target (velmora-3.2.2-x86-64), and the .deb installs under
# /opt/<that name>/, so the four profiles install side by side.

install(TARGETS velmora velmora-compare velmora-locate RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/reference/checksums.tsv DESTINATION share/velmora)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/velmora)

set(CPACK_PACKAGE_NAME ${VELMORA_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Velmora (${VELMORA_PROFILE} ${VELMORA_TARGET}): is single-precision float arithmetic bit-for-bit reproducible?")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_SYSTEM_NAME windows)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_SYSTEM_NAME linux)
  set(CPACK_GENERATOR TGZ DEB)
endif()
set(CPACK_PACKAGE_FILE_NAME "${VELMORA_PACKAGE_NAME}-${CPACK_SYSTEM_NAME}")
# The archives unpack into a folder of that name; only the .deb gets an
# absolute prefix (set per generator in VelmoraPackageOptions.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/VelmoraPackageOptions.cmake)
set(CPACK_VELMORA_DEB_PREFIX "/opt/${VELMORA_PACKAGE_NAME}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmora developers <velmora@localhost>")
if(VELMORA_TARGET STREQUAL "i386")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
else()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
endif()
# The programs link the C and C++ runtimes dynamically on Linux.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")

include(CPack)
