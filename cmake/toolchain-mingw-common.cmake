# What the two MinGW-w64 toolchain files share. The including file sets
# VELMORA_MINGW_TRIPLE, VELMORA_MINGW_PACKAGE (the Debian package of its
# compiler), VELMORA_WINE_NAME (the Wine loader that runs its programs),
# VELMORA_WINE_PACKAGE and VELMORA_WINE_ARCH (the prefix architecture).
#
# The posix-thread compilers are asked for by name: their C++ runtime has
# std::thread and std::mutex, which GoogleTest needs, and -static links the
# thread library in like the rest of the runtime.
set(CMAKE_SYSTEM_NAME Windows)

foreach(_tool gcc g++)
  find_program(_velmora_${_tool} NAMES ${VELMORA_MINGW_TRIPLE}-${_tool}-posix ${VELMORA_MINGW_TRIPLE}-${_tool})
  if(NOT _velmora_${_tool})
    # The leading blank keeps CMake from wrapping the line.
    message(FATAL_ERROR " velmora: no ${VELMORA_MINGW_TRIPLE}-${_tool}-posix (MinGW-w64) found: install the Debian "
                        "packages ${VELMORA_MINGW_PACKAGE} and ${VELMORA_WINE_PACKAGE} (to run the tests), or run "
                        "scripts/install-windows-deps.sh")
  endif()
endforeach()
# GoogleTest's own project enables C as well as C++.
set(CMAKE_C_COMPILER ${_velmora_gcc})
set(CMAKE_CXX_COMPILER ${_velmora_g++})
set(CMAKE_RC_COMPILER ${VELMORA_MINGW_TRIPLE}-windres)

# Libraries and headers from the MinGW sysroot only; programs (Python for
# the test scripts) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest and test discovery run the programs under Wine, in a prefix of this
# build's own that the wrapper creates on first use.
find_program(VELMORA_WINE_LOADER NAMES ${VELMORA_WINE_NAME} PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELMORA_WINE_LOADER NAMES ${VELMORA_WINE_NAME})
if(VELMORA_WINE_LOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_CURRENT_LIST_DIR}/wine-emulator.sh ${VELMORA_WINE_LOADER} ${CMAKE_BINARY_DIR}/wine-prefix ${VELMORA_WINE_ARCH})
else()
  message(WARNING "${VELMORA_WINE_NAME} not found: the tests cannot run (scripts/install-windows-deps.sh installs Wine)")
endif()
