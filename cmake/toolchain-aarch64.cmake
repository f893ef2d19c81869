# 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu), its
# programs run under qemu-user (qemu-aarch64) through cmake/qemu-emulator.sh.
#
# The programs link dynamically against the cross packages' own sysroot,
# /usr/aarch64-linux-gnu (libc6-arm64-cross, libstdc++6-arm64-cross), and
# the emulator runs them with that sysroot and no other, so that loader, libc
# and libstdc++ come from one build. A static link would give that too, but
# an aarch64 machine runs the program dynamically linked, and that is the
# program the tests should run.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(VELMORA_AARCH64_TRIPLET aarch64-linux-gnu)
set(VELMORA_AARCH64_SYSROOT /usr/${VELMORA_AARCH64_TRIPLET})
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_C_COMPILER ${VELMORA_AARCH64_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${VELMORA_AARCH64_TRIPLET}-g++)
endif()

# Libraries and headers from the sysroot, then the arm64 multiarch folders
# (the tests' libcrypto, libssl-dev:arm64), never the machine's x86 ones;
# programs (Python, objdump) from the machine. The C and C++ runtimes come
# from the sysroot alone: the emulator puts its folder first (below).
set(CMAKE_FIND_ROOT_PATH ${VELMORA_AARCH64_SYSROOT} /)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake
                      /usr/include/x86_64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without the cross compiler CMake's own probe fails many lines later with no
# word of the package; say it at once. CMake reads this file again for each
# of its probes; the environment variable keeps the check to one per
# configure.
if(NOT DEFINED ENV{VELMORA_AARCH64_CHECKED})
  set(ENV{VELMORA_AARCH64_CHECKED} 1)
  find_program(_velmora_aarch64_cxx NAMES ${CMAKE_CXX_COMPILER} NO_CACHE)
  if(NOT _velmora_aarch64_cxx)
    # The leading blank keeps CMake from wrapping the line.
    message(FATAL_ERROR " velmora: no ${CMAKE_CXX_COMPILER} found: install the Debian packages "
                        "g++-aarch64-linux-gnu and qemu-user (scripts/install-deps.sh installs them)")
  endif()
endif()

find_program(VELMORA_QEMU_AARCH64 qemu-aarch64)
if(VELMORA_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_CURRENT_LIST_DIR}/qemu-emulator.sh ${VELMORA_QEMU_AARCH64} ${VELMORA_AARCH64_SYSROOT})
endif()
