# Run by CPack between staging the files and packing them
# (CPACK_PRE_BUILD_SCRIPTS): the .deb alone gets links in /usr/bin named
# for the profile, velmora-3.2.2-x86-64 and the like, to the programs under
# /opt/<package>/bin (CMAKE_INSTALL_BINDIR). dpkg owns them like any file,
# and four packages' names never collide, so the profiles stay installable
# side by side; their man pages likewise (below). The plain names come from
# the alternatives system (postinst).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
string(REGEX REPLACE "^velmora-" "" profile "${CPACK_PACKAGE_NAME}")
set(bin "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
file(MAKE_DIRECTORY "${bin}")
foreach(program velmora velmora-compare velmora-locate)
  file(CREATE_LINK "${CPACK_VELMORA_DEB_PREFIX}/${CPACK_VELMORA_BINDIR}/${program}" "${bin}/${program}-${profile}"
       SYMBOLIC)
endforeach()
# Their man pages beside them: man looks for the page of a program in
# /usr/bin under /usr/share/man, so each profile-named program gets a link
# there to its plain page under /opt/<package>/.
set(man "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/man/man1")
file(MAKE_DIRECTORY "${man}")
foreach(program velmora velmora-compare velmora-locate)
  file(CREATE_LINK "${CPACK_VELMORA_DEB_PREFIX}/${CPACK_VELMORA_MANDIR}/man1/${program}.1"
       "${man}/${program}-${profile}.1" SYMBOLIC)
endforeach()
