// The SSE conversions between floats and 64-bit integers that the x86-64
// routes use (CVTSS2SI, CVTTSS2SI, CVTSD2SI, CVTTSD2SI with a 64-bit
// destination, CVTSI2SS and CVTSI2SD with a 64-bit source).
//
// In 64-bit mode each is its one instruction. In 32-bit mode these forms do
// not exist (they need REX.W), so an i386 build, which carries the x86-64
// routes for the tools, gets the same integers another way:
//  - every value the 32-bit form can take exactly goes through the 32-bit
//    form of the same instruction, which rounds the same way;
//  - the rest (magnitudes from 2^31 on, NaN) goes through the x87 unit, whose
//    64-bit FISTP gives the same integer and the same "integer indefinite"
//    0x8000000000000000 for NaN and overflow, and whose FILD is exact.
// Both units round to nearest while checks run, so both ways agree; only the
// truncating forms switch the x87 to toward zero, as the i386 routes do.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#if !defined(__x86_64__)
#include "routes/x87_steps.h"
#endif

namespace velmora::sse64 {

#if defined(__x86_64__)

[[gnu::always_inline]] inline int64_t RoundSingle(__m128 x) { return _mm_cvtss_si64(x); }
[[gnu::always_inline]] inline int64_t TruncateSingle(__m128 x) { return _mm_cvttss_si64(x); }
[[gnu::always_inline]] inline int64_t RoundDouble(__m128d x) { return _mm_cvtsd_si64(x); }
[[gnu::always_inline]] inline int64_t TruncateDouble(__m128d x) { return _mm_cvttsd_si64(x); }
[[gnu::always_inline]] inline __m128 SingleFromInt(__m128 upper, int64_t v) { return _mm_cvtsi64_ss(upper, v); }
[[gnu::always_inline]] inline __m128d DoubleFromInt(__m128d upper, int64_t v) { return _mm_cvtsi64_sd(upper, v); }

// A double's bits in a general register and back (MOVQ).
[[gnu::always_inline]] inline uint64_t BitsOfDouble(__m128d d) {
  return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_castpd_si128(d)));
}
[[gnu::always_inline]] inline __m128d DoubleFromBits(uint64_t bits) {
  return _mm_castsi128_pd(_mm_cvtsi64_si128(static_cast<long long>(bits)));
}

#else

namespace detail {

// |x| below the bound, false for NaN.
[[gnu::always_inline]] inline bool BelowSingle(__m128 x, uint32_t boundBits) {
  const __m128 magnitude = _mm_andnot_ps(_mm_set_ss(-0.0f), x);
  return _mm_comilt_ss(magnitude, _mm_castsi128_ps(_mm_cvtsi32_si128(static_cast<int>(boundBits))));
}
[[gnu::always_inline]] inline bool BelowDouble(__m128d x, double bound) {
  const __m128d magnitude = _mm_andnot_pd(_mm_set_sd(-0.0), x);
  return _mm_comilt_sd(magnitude, _mm_set_sd(bound));
}

[[gnu::always_inline]] inline int64_t X87Round(__m128d x) {
  alignas(8) double in;
  _mm_store_sd(&in, x);
  int64_t out;
  asm volatile(
      "fldl %[in]\n\t"
      "fistpll %[out]\n\t"
      : [out] "=m"(out)
      : [in] "m"(in)
      : "st");
  return out;
}

[[gnu::always_inline]] inline int64_t X87Truncate(__m128d x) {
  alignas(8) double in;
  _mm_store_sd(&in, x);
  int64_t out;
  uint16_t saved;
  uint16_t toward_zero;
  asm volatile(
      VELMORA_X87_MAKE_TOWARD_ZERO_WORD
      "fldcw %[toward_zero]\n\t"
      "fldl %[in]\n\t"
      "fistpll %[out]\n\t"
      "fldcw %[saved]\n\t"
      : [out] "=m"(out), [saved] "=m"(saved), [toward_zero] "=m"(toward_zero)
      : [in] "m"(in)
      : "eax", "st");
  return out;
}

[[gnu::always_inline]] inline bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace detail

// 0x4F000000 is 2^31: every single below it in magnitude converts into 32 bits.
[[gnu::always_inline]] inline int64_t RoundSingle(__m128 x) {
  if (detail::BelowSingle(x, 0x4F000000)) return _mm_cvtss_si32(x);
  return detail::X87Round(_mm_cvtss_sd(_mm_setzero_pd(), x));
}
[[gnu::always_inline]] inline int64_t TruncateSingle(__m128 x) {
  if (detail::BelowSingle(x, 0x4F000000)) return _mm_cvttss_si32(x);
  return detail::X87Truncate(_mm_cvtss_sd(_mm_setzero_pd(), x));
}
// Below 2^31 - 1 no rounding can reach past the 32-bit range.
[[gnu::always_inline]] inline int64_t RoundDouble(__m128d x) {
  if (detail::BelowDouble(x, 2147483647.0)) return _mm_cvtsd_si32(x);
  return detail::X87Round(x);
}
[[gnu::always_inline]] inline int64_t TruncateDouble(__m128d x) {
  if (detail::BelowDouble(x, 2147483647.0)) return _mm_cvttsd_si32(x);
  return detail::X87Truncate(x);
}
[[gnu::always_inline]] inline __m128 SingleFromInt(__m128 upper, int64_t v) {
  if (detail::FitsInt32(v)) return _mm_cvtsi32_ss(upper, static_cast<int32_t>(v));
  return _mm_move_ss(upper, x87::SingleFromInt64(v));
}
[[gnu::always_inline]] inline __m128d DoubleFromInt(__m128d upper, int64_t v) {
  if (detail::FitsInt32(v)) return _mm_cvtsi32_sd(upper, static_cast<int32_t>(v));
  alignas(8) double out;
  asm volatile(
      "fildll %[wide]\n\t"
      "fstpl %[out]\n\t"
      : [out] "=m"(out)
      : [wide] "m"(v)
      : "st");
  return _mm_move_sd(upper, _mm_load_sd(&out));
}

// 32-bit mode has no MOVQ to a general register: through memory.
[[gnu::always_inline]] inline uint64_t BitsOfDouble(__m128d d) {
  alignas(8) uint64_t bits;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&bits), _mm_castpd_si128(d));
  return bits;
}
[[gnu::always_inline]] inline __m128d DoubleFromBits(uint64_t bits) {
  return _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&bits)));
}

#endif

}  // namespace velmora::sse64
