# Compiler flags shared by every target of the project.
#
# Exactness first: no contraction of a*b+c into FMA, no fast-math, no
# -march=native (a build must compute the same bits on any machine of its
# target). GCC for aarch64 contracts a*b+c by default, even in -std=c++20:
# -ffp-contract=off matters most there.
# The i386 target uses SSE2 for float/double so that only `long double`
# (and explicit inline assembly) ever touches the x87 unit.

add_library(velmora_flags INTERFACE)
add_library(velmora::flags ALIAS velmora_flags)
target_compile_options(velmora_flags INTERFACE
  -Wall -Wextra -ffp-contract=off -fno-fast-math)

# The profile is no flag of every object: only src/profile/build_identity.cpp
# is compiled per profile (cmake/VelmoraProfiles.cmake).

if(VELMORA_TARGET STREQUAL "i386")
  target_compile_definitions(velmora_flags INTERFACE VELMORA_TARGET_I386=1)
  # FISTTP (SSE3) of the 3.2.2 profile is written in inline assembly, so the
  # compiler itself is never allowed beyond SSE2.
  target_compile_options(velmora_flags INTERFACE -m32 -msse2 -mfpmath=sse)
  target_link_options(velmora_flags INTERFACE -m32)
elseif(VELMORA_TARGET STREQUAL "aarch64")
  # The plain ARMv8.0-A baseline: every aarch64 processor runs the build. The
  # atomic add picks LSE's LDADDAL or an exclusive pair while it runs.
  target_compile_definitions(velmora_flags INTERFACE VELMORA_TARGET_AARCH64=1)
else()
  target_compile_definitions(velmora_flags INTERFACE VELMORA_TARGET_X86_64=1)
endif()

if(WIN32)
  # The C++ runtime is linked in, so a Windows build needs nothing but the
  # operating system's own libraries.
  target_link_options(velmora_flags INTERFACE -static -static-libgcc -static-libstdc++)
  if(VELMORA_TARGET STREQUAL "i386")
    # 32-bit Windows' malloc is 8-byte aligned, but GCC takes plain new to be
    # 16-byte aligned and would hand alignas(16) objects misaligned memory
    # (SSE loads fault on it); from 16 bytes up, aligned new is used.
    target_compile_options(velmora_flags INTERFACE -faligned-new=8)
  endif()
endif()

if(VELMORA_SANITIZE)
  target_compile_options(velmora_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(velmora_flags INTERFACE -fsanitize=address,undefined)
endif()

if(VELMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELMORA_FUZZ needs clang (libFuzzer): configure with the fuzz preset")
  endif()
  # Every library is instrumented for the fuzzer's coverage; only the fuzz
  # targets link its runtime (tests/fuzz).
  target_compile_options(velmora_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined
                                                 # GCC's noipa on the routes: no reader is near them.
                                                 -Wno-unknown-attributes)
  target_link_options(velmora_flags INTERFACE -fsanitize=address,undefined)
  if(VELMORA_FUZZ_COVERAGE)
    target_compile_options(velmora_flags INTERFACE -fprofile-instr-generate -fcoverage-mapping)
    target_link_options(velmora_flags INTERFACE -fprofile-instr-generate)
  endif()
endif()

# Formula units: the scalar kinds must stay scalar, one instruction per slot
# in the order written, so the vectorisers are kept away from them.
set(VELMORA_FORMULA_FLAGS -fno-tree-vectorize -fno-tree-slp-vectorize)
