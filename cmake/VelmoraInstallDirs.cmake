# Where `cmake --install` and the packages put things: GNUInstallDirs' names
# (CMAKE_INSTALL_BINDIR, _DATADIR, _DOCDIR, _MANDIR), at their defaults a
# layout of bin/ and share/.
#
# The tools find the reference checksums from their own executable, as
# ../share/velmora/checksums.tsv: that path is compiled in, so the programs'
# folder must be one level below the prefix and the data folder must be
# share/. A CMAKE_INSTALL_BINDIR deeper than that or another
# CMAKE_INSTALL_DATADIR would install tools that cannot find their
# checksums; it is refused here, at configure time, rather than found out by
# the first `velmora-compare --reference`. The folders of the documents and
# man pages are free (the .deb's scripts take theirs, and the programs').
include(GNUInstallDirs)

if(NOT CMAKE_INSTALL_DATADIR STREQUAL "share" OR CMAKE_INSTALL_BINDIR MATCHES "/|^\\.\\.?$")
  # The leading blank keeps CMake from wrapping the line.
  message(FATAL_ERROR " velmora: CMAKE_INSTALL_BINDIR '${CMAKE_INSTALL_BINDIR}', CMAKE_INSTALL_DATADIR "
                      "'${CMAKE_INSTALL_DATADIR}': the tools look for their checksums in ../share/velmora/ from "
                      "their own folder, so the data folder must be share and the programs' one folder of the prefix")
endif()
