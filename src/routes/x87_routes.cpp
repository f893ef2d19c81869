// The routes the reference builds take through the x87 unit: the i386
// products by pi, roots, sine and conversions, and the one x87 step of the
// 2.6.4 x86-64 build (its pi comes from FLDPI).
//
// FLD of a single or a double is exact; each arithmetic step rounds to the
// 64-bit significand of the control word and FSTP to a single rounds once
// more. The run's control word rounds to nearest with a 64-bit significand.
#include <emmintrin.h>

#include <cstdint>

#include "routes/group_of_eight.h"
#include "routes/quick_sine.h"
#include "routes/routes.h"
#include "routes/slot_access.h"
#include "routes/x87_steps.h"

namespace velmora::routes {
namespace {

// 3.141592653589793 rounded to the x87's 80-bit format. It is 1100 units in
// the last place below what FLDPI loads (significand ...C235), so the two
// must not be exchanged even though the single results agree.
struct X87Extended {
  uint64_t significand;
  uint16_t signExponent;
};
alignas(16) constexpr X87Extended kDecimalPi = {0xC90FDAA22168BDE9, 0x4000};

// FLD, FLDPI, FMULP, FSTP: two roundings, both to nearest.
[[gnu::always_inline]] inline void MulByFldpiSlot(uint32_t* slot) {
  asm volatile(
      "flds %[x]\n\t"
      "fldpi\n\t"
      "fmulp\n\t"
      "fstps %[x]\n\t"
      : [x] "+m"(*slot)
      :
      : "st", "st(1)");
}

[[gnu::always_inline]] inline void MulByPiExtendedSlot(uint32_t* slot) {
  asm volatile(
      "flds %[x]\n\t"
      "fldt %[pi]\n\t"
      "fmulp\n\t"
      "fstps %[x]\n\t"
      : [x] "+m"(*slot)
      : [pi] "m"(kDecimalPi)
      : "st", "st(1)");
}

// The 2.6.4 x86-64 build fetches its pi from the x87 unit for every
// multiplication: FLDPI under round-to-nearest, stored as a double, which
// gives exactly pi rounded to double (the control word must round to nearest
// here). The product itself is SSE2: CVTSS2SD, MULSD, CVTSD2SS.
[[gnu::always_inline]] inline __m128d FldpiAsDouble() {
  double pi;
  asm volatile(
      "fldpi\n\t"
      "fstpl %[pi]\n\t"
      : [pi] "=m"(pi)
      :
      : "st");
  return _mm_load_sd(&pi);
}

[[gnu::always_inline]] inline void MulByFldpiDoubleSlot(uint32_t* slot) {
  const __m128d x = _mm_cvtss_sd(_mm_setzero_pd(), slots::LoadSingle(slot));
  slots::StoreSingle(slot, _mm_cvtsd_ss(_mm_setzero_ps(), _mm_mul_sd(x, FldpiAsDouble())));
}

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

// FLD of the single, FSIN, FSTP: FSIN's result rounded once to single.
[[gnu::always_inline]] inline void SinOfSingleSlot(uint32_t* slot) {
  asm volatile(
      "flds %[slot]\n\t"
      "fsin\n\t"
      "fstps %[slot]\n\t"
      : [slot] "+m"(*slot)
      :
      : "st");
}

// Widened to double first (CVTSS2SD) and handed over through memory: the same
// exact value FSIN gets from a single, so the three FSIN profiles agree bit
// for bit.
[[gnu::always_inline]] inline void SinOfDoubleSlot(uint32_t* slot) {
  alignas(8) double wide;
  _mm_store_sd(&wide, _mm_cvtss_sd(_mm_setzero_pd(), slots::LoadSingle(slot)));
  asm volatile(
      "fldl %[wide]\n\t"
      "fsin\n\t"
      "fstps %[slot]\n\t"
      : [slot] "=m"(*slot)
      : [wide] "m"(wide)
      : "st");
}

// FISTP rounds by the x87 control word; FWAIT lets a pending exception (none
// while all are masked) surface here rather than at a later x87 instruction.
[[gnu::always_inline]] inline void RoundFistpSlot(uint32_t* slot) {
  int64_t wide;
  asm volatile(
      "flds %[in]\n\t"
      "fistpll %[out]\n\t"
      "fwait\n\t"
      : [out] "=m"(wide)
      : [in] "m"(*slot)
      : "st");
  *slot = static_cast<uint32_t>(wide);
}

[[gnu::always_inline]] inline void TruncFisttpSlot(uint32_t* slot) {
  int64_t wide;
  x87::TruncateFisttp(slot, &wide);
  *slot = static_cast<uint32_t>(wide);
}

[[gnu::always_inline]] inline void TruncFistpTowardZeroSlot(uint32_t* slot) {
  int64_t wide;
  x87::TruncateFistpTowardZero(slot, &wide);
  asm volatile("fwait");
  *slot = static_cast<uint32_t>(wide);
}

// Straight from the slot into the x87 unit and back with FSTP.
[[gnu::always_inline]] inline void FracFrndintSlot(uint32_t* slot) { x87::Frac(slot, slot); }

[[gnu::always_inline]] inline void QuickSineX87FracSlot(uint32_t* slot, const quick_sine::Constants& c) {
  const __m128 m = quick_sine::Scaled(c, slot);
  slots::StoreSingle(slot, quick_sine::OfFraction(c, x87::FracOfSingle(m)));
}

// trunc(m) through a signed 64-bit integer and back as a single (FILD, FSTP),
// then f = m - trunc(m) in SSE.
template <void (*Truncate)(const uint32_t*, int64_t*)>
[[gnu::always_inline]] inline void QuickSineTruncatedSlot(uint32_t* slot, const quick_sine::Constants& c) {
  const __m128 m = quick_sine::Scaled(c, slot);
  alignas(4) uint32_t in = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_castps_si128(m)));
  alignas(8) int64_t wide;
  Truncate(&in, &wide);
  const __m128 f = _mm_sub_ss(m, x87::SingleFromInt64(wide));
  slots::StoreSingle(slot, quick_sine::OfFraction(c, f));
}

}  // namespace

void X87MulByFldpi(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<MulByFldpiSlot>(slots, h);
}

void X87MulByPiExtended(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<MulByPiExtendedSlot>(slots, h);
}

void Sse2MulByFldpiDouble(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<MulByFldpiDoubleSlot>(slots, h);
}

void X87Sqrt(uint32_t* slots, uint32_t h, const float* /*ones*/) { ForEachGroupOfEight<SqrtSlot>(slots, h); }

void X87OneDivSqrt(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<OneDivSqrtSlot>(slots, h);
}

void X87SinOfSingle(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<SinOfSingleSlot>(slots, h);
}

void X87SinOfDouble(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<SinOfDoubleSlot>(slots, h);
}

void X87RoundFistp(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<RoundFistpSlot>(slots, h);
}

void X87TruncFisttp(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<TruncFisttpSlot>(slots, h);
}

void X87TruncFistpTowardZero(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<TruncFistpTowardZeroSlot>(slots, h);
}

void X87FracFrndint(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<FracFrndintSlot>(slots, h);
}

// The constants go to the slot operations by reference, named in the call:
// the pack would deduce a copy, and on i386 a copy gets other registers and
// spills, so the instructions per slot would no longer be the reference ones.
void QuickSineX87Frac(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const quick_sine::Constants c;
  ForEachGroupOfEight<QuickSineX87FracSlot, const quick_sine::Constants&>(slots, h, c);
}

void QuickSineFisttp(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const quick_sine::Constants c;
  ForEachGroupOfEight<QuickSineTruncatedSlot<x87::TruncateFisttp>, const quick_sine::Constants&>(slots, h, c);
}

void QuickSineFistpTowardZero(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const quick_sine::Constants c;
  ForEachGroupOfEight<QuickSineTruncatedSlot<x87::TruncateFistpTowardZero>, const quick_sine::Constants&>(
      slots, h, c);
}

}  // namespace velmora::routes
