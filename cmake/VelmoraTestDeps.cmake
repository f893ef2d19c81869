# What the tests and the benchmarks need beyond CMake and the compiler. The
# program itself needs nothing else, so a tree without these still builds
# velmora and its tools; it says in one line what the tests would need.
#
# VELMORA_BUILD_TESTS and VELMORA_BUILD_BENCH: AUTO (the default) builds them
# when their dependencies are there, ON insists (the test command asks for
# the tests so that a missing package fails the run), OFF leaves them out.

set(VELMORA_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest's source tree (Debian's googletest package)")

set(VELMORA_TEST_NEEDS "")
if(NOT EXISTS ${VELMORA_GOOGLETEST_DIR}/CMakeLists.txt)
  list(APPEND VELMORA_TEST_NEEDS "GoogleTest (googletest)")
endif()
find_package(Python3 QUIET COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  list(APPEND VELMORA_TEST_NEEDS "Python 3 (python3)")
endif()
if(WIN32)
  # MinGW-w64 has no libcrypto: libgcrypt answers the same calls.
  find_library(VELMORA_GCRYPT_LIB NAMES libgcrypt.a gcrypt)
  find_library(VELMORA_GPG_ERROR_LIB NAMES libgpg-error.a gpg-error)
  if(NOT VELMORA_GCRYPT_LIB OR NOT VELMORA_GPG_ERROR_LIB)
    list(APPEND VELMORA_TEST_NEEDS "libgcrypt for MinGW-w64 (libgcrypt-mingw-w64-dev)")
  endif()
else()
  find_package(OpenSSL QUIET COMPONENTS Crypto)
  if(NOT OpenSSL_FOUND)
    if(VELMORA_TARGET STREQUAL "i386")
      list(APPEND VELMORA_TEST_NEEDS "OpenSSL's 32-bit libcrypto (libssl-dev:i386)")
    elseif(VELMORA_TARGET STREQUAL "aarch64")
      list(APPEND VELMORA_TEST_NEEDS "OpenSSL's arm64 libcrypto (libssl-dev:arm64)")
    else()
      list(APPEND VELMORA_TEST_NEEDS "OpenSSL's libcrypto (libssl-dev)")
    endif()
  endif()
endif()

set(VELMORA_BENCH_NEEDS ${VELMORA_TEST_NEEDS})
if(WIN32)
  set(VELMORA_BENCH_NEEDS "a Linux target")
else()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    if(VELMORA_TARGET STREQUAL "i386")
      list(APPEND VELMORA_BENCH_NEEDS "Google Benchmark, 32-bit (libbenchmark-dev:i386)")
    else()
      list(APPEND VELMORA_BENCH_NEEDS "Google Benchmark (libbenchmark-dev)")
    endif()
  endif()
endif()

# Sets ${flag}_ENABLED: ON builds, AUTO builds when nothing is missing.
function(velmora_decide flag what needs)
  set(enabled OFF)
  if(${flag} STREQUAL "ON" OR ${flag} STREQUAL "AUTO")
    if(needs STREQUAL "")
      set(enabled ON)
    else()
      string(JOIN ", " text ${needs})
      if(${flag} STREQUAL "ON")
        message(FATAL_ERROR "${what} need ${text}: scripts/install-deps.sh installs them")
      endif()
      message(STATUS "velmora: not building ${what}: they need ${text}")
    endif()
  elseif(NOT ${flag} STREQUAL "OFF")
    message(FATAL_ERROR "${flag} must be ON, OFF or AUTO, not '${${flag}}'")
  endif()
  set(${flag}_ENABLED ${enabled} PARENT_SCOPE)
endfunction()

velmora_decide(VELMORA_BUILD_TESTS "the tests" "${VELMORA_TEST_NEEDS}")
velmora_decide(VELMORA_BUILD_BENCH "the benchmarks" "${VELMORA_BENCH_NEEDS}")
