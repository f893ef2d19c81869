// The processor family this binary is compiled for, fixed by the compiler.
//
// Everything here is the target's, never the toolchain profile's: one tree
// builds the programs of both profiles of its target from the same objects,
// so no code outside build_identity.cpp may depend on the profile at compile
// time. The checks refuse a build whose compiler settings would silently
// change results: excess precision on i386 (x87 used for float and double)
// would make every "single precision" step round differently.
#pragma once

#include <cfloat>

#if defined(VELMORA_TARGET_I386)
#if !defined(__i386__)
#error "VELMORA_TARGET_I386 needs a 32-bit x86 compiler (-m32)"
#endif
#if !defined(__SSE2_MATH__)
#error "the i386 target must do float and double arithmetic in SSE2 (-msse2 -mfpmath=sse)"
#endif
#elif defined(VELMORA_TARGET_X86_64)
#if !defined(__x86_64__)
#error "VELMORA_TARGET_X86_64 needs a 64-bit x86 compiler"
#endif
#elif defined(VELMORA_TARGET_AARCH64)
#if !defined(__aarch64__)
#error "VELMORA_TARGET_AARCH64 needs an aarch64 compiler"
#endif
#else
#error "exactly one of VELMORA_TARGET_I386, VELMORA_TARGET_X86_64 and VELMORA_TARGET_AARCH64 must be defined"
#endif

#if defined(VELMORA_TARGET_I386) + defined(VELMORA_TARGET_X86_64) + defined(VELMORA_TARGET_AARCH64) != 1
#error "exactly one of VELMORA_TARGET_I386, VELMORA_TARGET_X86_64 and VELMORA_TARGET_AARCH64 must be defined"
#endif

static_assert(FLT_EVAL_METHOD == 0,
              "float and double expressions must be evaluated in their own precision");

namespace velmora {

#if defined(VELMORA_TARGET_I386)
inline constexpr bool kTargetI386 = true;
#else
inline constexpr bool kTargetI386 = false;
#endif
#if defined(VELMORA_TARGET_AARCH64)
inline constexpr bool kTargetAarch64 = true;
#else
inline constexpr bool kTargetAarch64 = false;
#endif

}  // namespace velmora
