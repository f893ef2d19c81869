// Square root (kind 6) and reciprocal square root (kind 7).
//
// Kind 6 is the same in every profile whatever the route: the root of a
// single rounded first to double or extended rounds to the same single as the
// exact root. Kind 7 is not: the 3.2.2 profiles round the root to single
// before dividing, the 2.6.4 profiles divide the wide root and round once at
// the end, and the two releases disagree for some inputs (1 + 2^-23, say).
#include <emmintrin.h>

#include <cstdint>

#include "checks/build_profile.h"
#include "checks/formula.h"
#include "checks/formulas/group_of_eight.h"
#include "checks/formulas/slot_access.h"

namespace velmora {
namespace {

#if defined(VELMORA_RELEASE_322)

// SQRTSS, DIVSS: every step rounded to single.
[[gnu::always_inline]] inline void SqrtSlot(uint32_t* slot) {
  const __m128 x = slots::LoadSingle(slot);
  slots::StoreSingle(slot, _mm_sqrt_ss(x));
}

[[gnu::always_inline]] inline void OneDivSqrtSlot(uint32_t* slot, __m128 one) {
  const __m128 root = _mm_sqrt_ss(slots::LoadSingle(slot));
  slots::StoreSingle(slot, _mm_div_ss(one, root));
}

[[gnu::always_inline]] inline void ForEachOneDivSqrt(uint32_t* slots, uint32_t h) {
  ForEachGroupOfEight<OneDivSqrtSlot>(slots, h, _mm_set_ss(1.0f));
}

#elif defined(VELMORA_TARGET_I386)  // 2.6.4 i386

// FSQRT rounds to the 64-bit significand, FSTP to single.
[[gnu::always_inline]] inline void SqrtSlot(uint32_t* slot) {
  asm volatile(
      "flds %[x]\n\t"
      "fsqrt\n\t"
      "fstps %[x]\n\t"
      : [x] "+m"(*slot)
      :
      : "st");
}

// 1 / root on the x87: FLD1 pushes 1 above the root, and the quotient
// st(0) / st(1) goes into st(1) with a pop. The AT&T mnemonic for that is the
// unreversed "fdivp" (gas swaps the two names); the disassembly in Intel
// syntax reads "fdivrp st(1), st".
[[gnu::always_inline]] inline void OneDivSqrtSlot(uint32_t* slot) {
  asm volatile(
      "flds %[x]\n\t"
      "fsqrt\n\t"
      "fld1\n\t"
      "fdivp %%st, %%st(1)\n\t"
      "fstps %[x]\n\t"
      : [x] "+m"(*slot)
      :
      : "st", "st(1)");
}

[[gnu::always_inline]] inline void ForEachOneDivSqrt(uint32_t* slots, uint32_t h) {
  ForEachGroupOfEight<OneDivSqrtSlot>(slots, h);
}

#else  // 2.6.4 x86-64

// CVTSS2SD, SQRTSD (and DIVSD), CVTSD2SS: the root and the quotient are
// rounded to double, the result once to single.
[[gnu::always_inline]] inline __m128d WideRoot(const uint32_t* slot) {
  const __m128d x = _mm_cvtss_sd(_mm_setzero_pd(), slots::LoadSingle(slot));
  return _mm_sqrt_sd(_mm_setzero_pd(), x);
}

[[gnu::always_inline]] inline void SqrtSlot(uint32_t* slot) {
  slots::StoreSingle(slot, _mm_cvtsd_ss(_mm_setzero_ps(), WideRoot(slot)));
}

[[gnu::always_inline]] inline void OneDivSqrtSlot(uint32_t* slot, __m128d one) {
  const __m128d quotient = _mm_div_sd(one, WideRoot(slot));
  slots::StoreSingle(slot, _mm_cvtsd_ss(_mm_setzero_ps(), quotient));
}

[[gnu::always_inline]] inline void ForEachOneDivSqrt(uint32_t* slots, uint32_t h) {
  ForEachGroupOfEight<OneDivSqrtSlot>(slots, h, _mm_set_sd(1.0));
}

#endif

}  // namespace

void FormulaSqrt(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<SqrtSlot>(slots, h);
}

void FormulaOneDivSqrt(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachOneDivSqrt(slots, h);
}

}  // namespace velmora
