// Truncation of a single toward zero into a 64-bit integer on the x87 unit,
// the step `dck_trunc` and `dck_tricky_sin` share on the i386 target (where
// SSE has no 64-bit conversions), and the control-word switch that the x87
// fractional part uses as well.
//
// The 3.2.2 profile uses FISTTP, which truncates whatever the control word
// says. The 2.6.4 profile has only FISTP, which rounds by the control word:
// it saves the word, loads a copy with rounding toward zero and 64-bit
// precision (saved OR 0x0F00), converts, and reloads the saved word at once,
// for every single value. Leaving the truncating word in force would change
// every later FISTP and FSTP of the run.
#pragma once

#include <cstdint>

#include "checks/build_profile.h"

#if defined(VELMORA_TARGET_I386)

// The first four instructions of every x87 truncation under a switched
// control word: store the word in force to `saved` and build from it, in
// `toward_zero`, the word with rounding toward zero and 64-bit precision.
// Spliced as text into each routine's single asm statement, so that nothing
// the compiler schedules can land between the switch and its restore.
// Needs the operands [saved] and [toward_zero] ("=m", uint16_t) and EAX as a
// clobber.
#define VELMORA_X87_MAKE_TOWARD_ZERO_WORD \
  "fnstcw %[saved]\n\t"                  \
  "movzwl %[saved], %%eax\n\t"           \
  "orl $0x0F00, %%eax\n\t"               \
  "movw %%ax, %[toward_zero]\n\t"

namespace velmora::x87 {

[[gnu::always_inline]] inline void TruncateToInt64(const uint32_t* single, int64_t* out) {
#if defined(VELMORA_RELEASE_322)
  asm volatile(
      "flds %[in]\n\t"
      "fisttpll %[out]\n\t"
      : [out] "=m"(*out)
      : [in] "m"(*single)
      : "st");
#else
  uint16_t saved;
  uint16_t toward_zero;
  asm volatile(
      VELMORA_X87_MAKE_TOWARD_ZERO_WORD
      "fldcw %[toward_zero]\n\t"
      "flds %[in]\n\t"
      "fistpll %[out]\n\t"
      "fldcw %[saved]\n\t"
      : [out] "=m"(*out), [saved] "=m"(saved), [toward_zero] "=m"(toward_zero)
      : [in] "m"(*single)
      : "eax", "st");
#endif
}

}  // namespace velmora::x87

#endif
