// x87 steps that several routes share: the truncation of a single toward zero
// into a 64-bit integer, and the fractional part of the x87 run-time routine.
//
// FISTTP (SSE3) truncates whatever the control word says. Without it, FISTP
// rounds by the control word, so the routine saves the word, loads a copy
// with rounding toward zero and 64-bit precision (saved OR 0x0F00), converts,
// and reloads the saved word at once, for every single value. Leaving the
// truncating word in force would change every later FISTP and FSTP of the
// run.
//
// These assemble in 32-bit and in 64-bit mode alike: the x87 unit is there on
// every x86-64 processor, so every build can run the i386 routes.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "routes/slot_access.h"

// The first four instructions of every x87 step under a switched control
// word: store the word in force to `saved` and build from it, in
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

// FLD, FISTTP to a 64-bit integer.
[[gnu::always_inline]] inline void TruncateFisttp(const uint32_t* single, int64_t* out) {
  asm volatile(
      "flds %[in]\n\t"
      "fisttpll %[out]\n\t"
      : [out] "=m"(*out)
      : [in] "m"(*single)
      : "st");
}

// FNSTCW, FLDCW (toward zero), FLD, FISTP to a 64-bit integer, FLDCW (saved).
[[gnu::always_inline]] inline void TruncateFistpTowardZero(const uint32_t* single, int64_t* out) {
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
}

// The x87 fractional-part routine: the argument is loaded as an extended
// value, truncated by FRNDINT under a control word with rounding toward zero
// and 64-bit precision (the saved word OR 0x0F00), subtracted from itself, and
// the saved word is reloaded before the single is stored. The control word is
// switched around every call, never left in the truncating mode between
// slots: FSTP rounds under it, and so does every other x87 user of the
// program. `in` and `out` may be the same slot. Only the first four
// instructions are shared with TruncateFistpTowardZero: here the argument is
// loaded before the switch, there after it, each as its own library routine
// does.
[[gnu::always_inline]] inline void Frac(const uint32_t* in, uint32_t* out) {
  uint16_t saved;
  uint16_t toward_zero;
  asm volatile(
      VELMORA_X87_MAKE_TOWARD_ZERO_WORD
      "flds %[in]\n\t"
      "fldcw %[toward_zero]\n\t"
      "fld %%st(0)\n\t"
      "frndint\n\t"
      // st(1) := st(1) - st(0), then pop: the argument minus its truncation.
      // (In AT&T syntax the mnemonic is the reversed one.)
      "fsubrp %%st, %%st(1)\n\t"
      "fldcw %[saved]\n\t"
      "fstps %[out]\n\t"
      : [out] "=m"(*out), [saved] "=m"(saved), [toward_zero] "=m"(toward_zero)
      : [in] "m"(*in)
      : "eax", "st", "st(1)");
}

// The same on a single held in an SSE register, through memory.
[[gnu::always_inline]] inline __m128 FracOfSingle(__m128 x) {
  alignas(4) uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_castps_si128(x)));
  Frac(&word, &word);
  return slots::SingleFromBits(word);
}

// FILD of a 64-bit integer, FSTP to a single: the integer back as a single,
// rounded once by the control word.
[[gnu::always_inline]] inline __m128 SingleFromInt64(const int64_t& wide) {
  alignas(4) uint32_t out;
  asm volatile(
      "fildll %[wide]\n\t"
      "fstps %[out]\n\t"
      : [out] "=m"(out)
      : [wide] "m"(wide)
      : "st");
  return slots::SingleFromBits(out);
}

}  // namespace velmora::x87
