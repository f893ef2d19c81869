// The floating-point words velmora's checks run under, for threads that run
// them too.
//
// velmora's checks run on its one thread after MaskAllFloatExceptions: the
// start-up words with every exception masked. A new thread does not start
// from those: Linux copies the creating thread's MXCSR and x87 word (FPCR on
// aarch64), but Windows starts a thread from its own defaults (53-bit x87
// precision on some runtimes), and an x87 route then rounds to other bits. So
// every worker loads the words itself before it runs a route.
#pragma once

#include <cstdint>

#include "profile/fp_env.h"

namespace velmora {

#if defined(VELMORA_TARGET_AARCH64)

// The start-up FPCR without its trap enables: round to nearest, no flush to
// zero, default-NaN mode off (a NaN operand propagates), IEEE half precision.
inline constexpr uint32_t kCheckFpcr = kStartupFpcr & ~kFpcrTrapEnables;

static_assert((kCheckFpcr & 0x07C00000u) == 0, "RMode nearest, no FZ, no DN, no AHP");

#else

// Round to nearest, 64-bit x87 precision, all six exceptions masked; no
// flush to zero, no denormals-are-zero.
inline constexpr uint16_t kCheckX87ControlWord =
    static_cast<uint16_t>((kStartupX87ControlWord & 0xFFC0u) | kAllExceptions);
inline constexpr uint32_t kCheckMxcsr = (kStartupMxcsr & ~0x1F80u) | (static_cast<uint32_t>(kAllExceptions) << 7);

static_assert((kCheckX87ControlWord & 0x0F00u) == 0x0300u, "64-bit precision, round to nearest");
static_assert((kCheckMxcsr & 0xE040u) == 0, "round to nearest, no flush to zero, no denormals-are-zero");

#endif

// Loads the words on the calling thread, with the flags cleared first (x86:
// both units' words; aarch64: FPCR, and FPSR's cumulative flags cleared).
void LoadCheckFloatWords();

}  // namespace velmora
