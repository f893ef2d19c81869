# Installing and packaging the programs of one tree.
#
# `cmake --install build/<preset> --prefix DIR` lays out DIR/bin/ (the
# programs), DIR/include/velmora/kernel.h, DIR/share/velmora/checksums.tsv (the reference checksums, which
# the tools find from their own executable as ../share/velmora/),
# DIR/share/doc/velmora/ (the README, the manual's pages in docs/ and the
# picture one of them shows) and, on Linux, DIR/share/man/man1/ (a page per
# program): GNUInstallDirs' folders, which cmake/VelmoraInstallDirs.cmake
# holds to that layout.
#
# `cmake --build --preset <preset> --target package` makes, in the tree, a
# .tar.gz and a .deb (Linux) or a .zip (Windows). Every package is named for
# its profile and target (velmora-3.2.2-x86-64), and the .deb installs under
# /opt/<that name>/, so the four profiles install side by side; it adds the
# names on PATH (below).

install(TARGETS velmora velmora-compare velmora-locate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/reference/checksums.tsv DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora)
# The one-file harness of program kinds, for the user's own code to include
# as "velmora/kernel.h" from DIR/include.
install(FILES ${PROJECT_SOURCE_DIR}/include/velmora/kernel.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmora)
# CMAKE_INSTALL_DOCDIR is share/doc/<project name>: velmora.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pages the README links and the picture they show, where the relative
# links find them. Read at install time, so a new page needs no reconfigure.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
  FILES_MATCHING PATTERN "*.md" PATTERN "report.png")

# A man page per program, made while building: velmora-compare's and
# velmora-locate's are kept in cmake/man/ as velmora-man-pages writes them
# from the command-line table, NAME lines and all (a test holds them to
# it), velmora's from a text of its own; share/man/man1 on Linux. Windows
# has no man.
set(VELMORA_MAN_PAGES
  "velmora|are single-precision float results bit-for-bit reproducible?|${PROJECT_SOURCE_DIR}/cmake/man/velmora.txt"
  "velmora-compare||${PROJECT_SOURCE_DIR}/cmake/man/velmora-compare.1"
  "velmora-locate||${PROJECT_SOURCE_DIR}/cmake/man/velmora-locate.1")
set(_man_outputs "")
foreach(entry IN LISTS VELMORA_MAN_PAGES)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 program)
  list(GET fields 1 summary)
  list(GET fields 2 source)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DSUMMARY=${summary} -DVERSION=${PROJECT_VERSION}
      -DPACKAGE=${VELMORA_PACKAGE_NAME} -DSOURCE=${source} -DOUTPUT=${page}
      -P ${PROJECT_SOURCE_DIR}/cmake/VelmoraManPage.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/VelmoraManPage.cmake
    COMMENT "Writing the man page of ${program}" VERBATIM)
  list(APPEND _man_outputs ${page})
endforeach()
add_custom_target(velmora_man_pages ALL DEPENDS ${_man_outputs})
if(NOT WIN32)
  install(FILES ${_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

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
set(CPACK_VELMORA_BINDIR "${CMAKE_INSTALL_BINDIR}")
set(CPACK_VELMORA_MANDIR "${CMAKE_INSTALL_MANDIR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmora developers <velmora@localhost>")
if(VELMORA_TARGET STREQUAL "i386")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
elseif(VELMORA_TARGET STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
else()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
endif()
# The programs link the C and C++ runtimes dynamically on Linux.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")

# On PATH after dpkg -i: profile-named links in /usr/bin, shipped in the
# package (cmake/VelmoraDebLinks.cmake), and the plain names as an
# alternative of every installed profile (cmake/deb/postinst.in). The
# priority prefers the newer release, then x86-64: 3221, 3220, 2641, 2640.
string(REPLACE "." "" _release_digits "${VELMORA_PROFILE}")
if(VELMORA_TARGET STREQUAL "x86-64")
  set(VELMORA_ALTERNATIVE_PRIORITY "${_release_digits}1")
else()
  set(VELMORA_ALTERNATIVE_PRIORITY "${_release_digits}0")
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/VelmoraDebLinks.cmake)
if(NOT WIN32)
  foreach(script postinst prerm)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/deb/${script}.in ${CMAKE_BINARY_DIR}/deb/${script} @ONLY
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/deb/postinst ${CMAKE_BINARY_DIR}/deb/prerm)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
