// The sine kinds. `dck_sin` takes each profile's own sine: the x87 FSIN where
// the reference build used it, the program's double sine in the 3.2.2 x86-64
// profile. `dck_bd_sin` and `dck_tricky_sin` are one chain of scalar SSE
// single operations around a fractional part,
//   m = x * (1/Pi),  f = m - trunc(m),  g = (1 - f) * f,
//   r = (129600 * g) / (40500 - g),
// each step rounded once to single. No step may be kept in double or
// extended precision, on i386 either: that is what makes the two kinds print
// the same checksum in every profile.
#include <emmintrin.h>

#include <cstdint>

#include "checks/build_profile.h"
#include "checks/formula.h"
#include "checks/formulas/frac_routine.h"
#include "checks/formulas/group_of_eight.h"
#include "checks/formulas/slot_access.h"
#if defined(VELMORA_TARGET_I386)
#include "checks/formulas/x87_truncate.h"
#endif
#if defined(VELMORA_TARGET_X86_64) && defined(VELMORA_RELEASE_322)
#include "checks/formulas/reference_sine.h"
#endif

namespace velmora {
namespace {

// The chain's constants, by bit pattern so that no decimal literal can be
// read differently.
struct QuickSineConstants {
  __m128 reciprocal_pi = slots::SingleFromBits(0x3EA2F983);  // 0.31830987 (1/Pi rounded to single)
  __m128 one = slots::SingleFromBits(0x3F800000);            // 1.0
  __m128 numerator = slots::SingleFromBits(0x47FD2000);      // 129600.0
  __m128 denominator = slots::SingleFromBits(0x471E3400);    // 40500.0
};

[[gnu::always_inline]] inline __m128 QuickSineOfFraction(const QuickSineConstants& c, __m128 f) {
  const __m128 g = _mm_mul_ss(_mm_sub_ss(c.one, f), f);
  // 40500 - g, not 40500 - 4g: the reference formula's own (odd) form.
  return _mm_div_ss(_mm_mul_ss(c.numerator, g), _mm_sub_ss(c.denominator, g));
}

// trunc(m) through a signed 64-bit integer, back as a single.
[[gnu::always_inline]] inline __m128 TruncateThroughInt64(__m128 m) {
#if defined(VELMORA_TARGET_I386)
  alignas(4) uint32_t in = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_castps_si128(m)));
  alignas(8) int64_t wide;
  alignas(4) uint32_t out;
  x87::TruncateToInt64(&in, &wide);
  asm volatile(
      "fildll %[wide]\n\t"
      "fstps %[out]\n\t"
      : [out] "=m"(out)
      : [wide] "m"(wide)
      : "st");
  return slots::SingleFromBits(out);
#elif defined(VELMORA_RELEASE_264)
  const __m128d d = _mm_cvtss_sd(_mm_setzero_pd(), m);
  return _mm_cvtsi64_ss(m, _mm_cvttsd_si64(d));
#else
  return _mm_cvtsi64_ss(m, _mm_cvttss_si64(m));
#endif
}

[[gnu::always_inline]] inline void SinSlot(uint32_t* slot) {
#if defined(VELMORA_TARGET_I386)
  // FLD of a single is exact; FSTP rounds FSIN's result once to single.
  asm volatile(
      "flds %[slot]\n\t"
      "fsin\n\t"
      "fstps %[slot]\n\t"
      : [slot] "+m"(*slot)
      :
      : "st");
#elif defined(VELMORA_RELEASE_264)
  // Widened to double first and handed over through memory: the same exact
  // value FSIN gets on i386, so the three FSIN profiles agree bit for bit.
  alignas(8) double wide;
  _mm_store_sd(&wide, _mm_cvtss_sd(_mm_setzero_pd(), slots::LoadSingle(slot)));
  asm volatile(
      "fldl %[wide]\n\t"
      "fsin\n\t"
      "fstps %[slot]\n\t"
      : [slot] "=m"(*slot)
      : [wide] "m"(wide)
      : "st");
#else
  const __m128 x = slots::LoadSingle(slot);
  const double sine = ReferenceSine(_mm_cvtsd_f64(_mm_cvtss_sd(_mm_setzero_pd(), x)));
  slots::StoreSingle(slot, _mm_cvtsd_ss(x, _mm_set_sd(sine)));
#endif
}

[[gnu::always_inline]] inline void BdSinSlot(uint32_t* slot, const QuickSineConstants& c) {
  const __m128 m = _mm_mul_ss(slots::LoadSingle(slot), c.reciprocal_pi);
  slots::StoreSingle(slot, QuickSineOfFraction(c, frac::FracSingle(m)));
}

[[gnu::always_inline]] inline void TrickySinSlot(uint32_t* slot, const QuickSineConstants& c) {
  const __m128 m = _mm_mul_ss(slots::LoadSingle(slot), c.reciprocal_pi);
  const __m128 f = _mm_sub_ss(m, TruncateThroughInt64(m));
  slots::StoreSingle(slot, QuickSineOfFraction(c, f));
}

}  // namespace

void FormulaSin(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<SinSlot>(slots, h);
}

// The constants go to the slot operations by reference, named in the call:
// the pack would deduce a copy, and on i386 a copy gets other registers and
// spills, so the instructions per slot would no longer be the reference ones.
void FormulaBdSin(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const QuickSineConstants c;
  ForEachGroupOfEight<BdSinSlot, const QuickSineConstants&>(slots, h, c);
}

void FormulaTrickySin(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const QuickSineConstants c;
  ForEachGroupOfEight<TrickySinSlot, const QuickSineConstants&>(slots, h, c);
}

}  // namespace velmora
