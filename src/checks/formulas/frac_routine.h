// The fractional part x - trunc(x), computed the way this profile's run-time
// library computes it. `dck_frac` and `dck_bd_sin` both go through it, so the
// two kinds cannot drift apart.
//
// The result is exact on every route: the fractional part of a single is a
// single, and the wider format (double, or the x87's 80-bit extended) holds
// both the argument and its truncation exactly, so widening, subtracting and
// narrowing never round.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "checks/build_profile.h"
#include "checks/formulas/slot_access.h"
#if defined(VELMORA_TARGET_I386)
#include "checks/formulas/x87_truncate.h"
#endif

namespace velmora::frac {

#if defined(VELMORA_TARGET_I386)

// The x87 routine: the argument is loaded as an extended value, truncated by
// FRNDINT under a control word with rounding toward zero and 64-bit precision
// (the saved word OR 0x0F00), subtracted from itself, and the saved word is
// reloaded before the single is stored. The control word is switched around
// every call, never left in the truncating mode between slots: FSTP rounds
// under it, and so does every other x87 user of the program.
// `in` and `out` may be the same slot. Only the first four instructions are
// shared with x87::TruncateToInt64: here the argument is loaded before the
// switch, there after it, each as its own library routine does.
[[gnu::always_inline]] inline void FracX87(const uint32_t* in, uint32_t* out) {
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

[[gnu::always_inline]] inline __m128 FracSingle(__m128 x) {
  alignas(4) uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_castps_si128(x)));
  FracX87(&word, &word);
  return slots::SingleFromBits(word);
}

#elif defined(VELMORA_RELEASE_264)

// The double routine that truncates by clearing the fraction bits: below 1
// the copy becomes a zero of the argument's sign, from exponent 52 on (and for
// infinities and NaNs) it stays as it is.
[[gnu::always_inline]] inline __m128 FracSingle(__m128 x) {
  const __m128d d = _mm_cvtss_sd(_mm_setzero_pd(), x);
  const uint64_t bits = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_castpd_si128(d)));
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  uint64_t kept;
  if (exponent < 0) {
    kept = bits & 0x8000000000000000ull;
  } else if (exponent >= 52) {
    kept = bits;
  } else {
    kept = bits & ~(0x000FFFFFFFFFFFFFull >> exponent);
  }
  const __m128d truncated = _mm_castsi128_pd(_mm_cvtsi64_si128(static_cast<long long>(kept)));
  return _mm_cvtsd_ss(x, _mm_sub_sd(d, truncated));
}

#else

// The double routine that truncates through a 64-bit integer. From 2^52 on a
// double has no fraction and the conversion could overflow, so the routine
// subtracts the argument from itself there (which also turns infinities into
// NaN, as the library does).
[[gnu::always_inline]] inline __m128 FracSingle(__m128 x) {
  const __m128d d = _mm_cvtss_sd(_mm_setzero_pd(), x);
  const __m128d magnitude = _mm_andnot_pd(_mm_set_sd(-0.0), d);
  __m128d result;
  if (_mm_comilt_sd(magnitude, _mm_set_sd(0x1p52))) {
    const __m128d truncated = _mm_cvtsi64_sd(_mm_setzero_pd(), _mm_cvttsd_si64(d));
    result = _mm_sub_sd(d, truncated);
  } else {
    result = _mm_sub_sd(d, d);
  }
  return _mm_cvtsd_ss(x, result);
}

#endif

}  // namespace velmora::frac
