// The quick sine of `dck_bd_sin` and `dck_tricky_sin`: one chain of scalar
// SSE single operations around a fractional part,
//   m = x * (1/Pi),  f = m - trunc(m),  g = (1 - f) * f,
//   r = (129600 * g) / (40500 - g),
// each step rounded once to single. No step may be kept in double or
// extended precision, on i386 either: that is what makes the two kinds print
// the same checksum in every profile. The routes differ only in how they get
// the fractional part.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "routes/slot_access.h"

namespace velmora::quick_sine {

// The chain's constants, by bit pattern so that no decimal literal can be
// read differently.
struct Constants {
  __m128 reciprocal_pi = slots::SingleFromBits(0x3EA2F983);  // 0.31830987 (1/Pi rounded to single)
  __m128 one = slots::SingleFromBits(0x3F800000);            // 1.0
  __m128 numerator = slots::SingleFromBits(0x47FD2000);      // 129600.0
  __m128 denominator = slots::SingleFromBits(0x471E3400);    // 40500.0
};

// m = x * (1/Pi), MULSS.
[[gnu::always_inline]] inline __m128 Scaled(const Constants& c, const uint32_t* slot) {
  return _mm_mul_ss(slots::LoadSingle(slot), c.reciprocal_pi);
}

// SUBSS, MULSS, MULSS, SUBSS, DIVSS from the fractional part f.
[[gnu::always_inline]] inline __m128 OfFraction(const Constants& c, __m128 f) {
  const __m128 g = _mm_mul_ss(_mm_sub_ss(c.one, f), f);
  // 40500 - g, not 40500 - 4g: the reference formula's own (odd) form.
  return _mm_div_ss(_mm_mul_ss(c.numerator, g), _mm_sub_ss(c.denominator, g));
}

}  // namespace velmora::quick_sine
