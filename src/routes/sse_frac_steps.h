// The two double-precision fractional-part routines, x - trunc(x) of a single
// widened to double and narrowed back. `dck_frac` and the quick sine of
// `dck_bd_sin` both go through them, so the two kinds cannot drift apart.
//
// The result is exact on either: the fractional part of a single is a single,
// and a double holds both the argument and its truncation exactly, so
// widening, subtracting and narrowing never round.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "routes/sse_int64.h"

namespace velmora::sse2 {

// Truncation by clearing the fraction bits: below 1 the copy becomes a zero of
// the argument's sign, from exponent 52 on (and for infinities and NaNs) it
// stays as it is.
[[gnu::always_inline]] inline __m128 FracClearBits(__m128 x) {
  const __m128d d = _mm_cvtss_sd(_mm_setzero_pd(), x);
  const uint64_t bits = sse64::BitsOfDouble(d);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  uint64_t kept;
  if (exponent < 0) {
    kept = bits & 0x8000000000000000ull;
  } else if (exponent >= 52) {
    kept = bits;
  } else {
    kept = bits & ~(0x000FFFFFFFFFFFFFull >> exponent);
  }
  const __m128d truncated = sse64::DoubleFromBits(kept);
  return _mm_cvtsd_ss(x, _mm_sub_sd(d, truncated));
}

// Truncation through a 64-bit integer (CVTTSD2SI, CVTSI2SD). From 2^52 on a
// double has no fraction and the conversion could overflow, so the routine
// subtracts the argument from itself there (which also turns infinities into
// NaN, as the library does).
[[gnu::always_inline]] inline __m128 FracCvttsd2si(__m128 x) {
  const __m128d d = _mm_cvtss_sd(_mm_setzero_pd(), x);
  const __m128d magnitude = _mm_andnot_pd(_mm_set_sd(-0.0), d);
  __m128d result;
  if (_mm_comilt_sd(magnitude, _mm_set_sd(0x1p52))) {
    const __m128d truncated = sse64::DoubleFromInt(_mm_setzero_pd(), sse64::TruncateDouble(d));
    result = _mm_sub_sd(d, truncated);
  } else {
    result = _mm_sub_sd(d, d);
  }
  return _mm_cvtsd_ss(x, result);
}

}  // namespace velmora::sse2
