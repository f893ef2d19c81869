// The scalar SSE and SSE2 routes: single operations rounded once (every
// profile's products by 0.9999 and by pi as a single, its reciprocal, the
// 3.2.2 roots), and the x86-64 builds' routes through double (CVTSS2SD, one
// double operation, CVTSD2SS) and through 64-bit integer conversions.
#include <emmintrin.h>

#include <bit>
#include <cstdint>

#include "routes/group_of_eight.h"
#include "routes/quick_sine.h"
#include "routes/routes.h"
#include "routes/slot_access.h"
#include "routes/sse_frac_steps.h"
#include "routes/sse_int64.h"

namespace velmora::routes {
namespace {

constexpr uint32_t kPiSingle = 0x40490FDB;          // pi rounded to single
constexpr uint64_t kPiDouble = 0x400921FB54442D18;  // pi rounded to double
constexpr uint32_t kOneSingle = 0x3F800000;         // 1.0f

[[gnu::always_inline]] inline void MulSingleSlot(uint32_t* slot, __m128 factor) {
  slots::StoreSingle(slot, _mm_mul_ss(slots::LoadSingle(slot), factor));
}

[[gnu::always_inline]] inline void OneDivSlot(uint32_t* slot, __m128 one) {
  slots::StoreSingle(slot, _mm_div_ss(one, slots::LoadSingle(slot)));
}

// Widen exactly, one MULSD rounded to double, one CVTSD2SS rounded to single.
[[gnu::always_inline]] inline void MulByPiDoubleSlot(uint32_t* slot) {
  const __m128d x = _mm_cvtss_sd(_mm_setzero_pd(), slots::LoadSingle(slot));
  const __m128d pi = _mm_set_sd(std::bit_cast<double>(kPiDouble));
  slots::StoreSingle(slot, _mm_cvtsd_ss(_mm_setzero_ps(), _mm_mul_sd(x, pi)));
}

[[gnu::always_inline]] inline void SqrtSlot(uint32_t* slot) {
  slots::StoreSingle(slot, _mm_sqrt_ss(slots::LoadSingle(slot)));
}

// The root rounded to single before the division.
[[gnu::always_inline]] inline void OneDivSqrtSlot(uint32_t* slot, __m128 one) {
  const __m128 root = _mm_sqrt_ss(slots::LoadSingle(slot));
  slots::StoreSingle(slot, _mm_div_ss(one, root));
}

// CVTSS2SD, SQRTSD (and DIVSD), CVTSD2SS: the root and the quotient are
// rounded to double, the result once to single.
[[gnu::always_inline]] inline __m128d WideRoot(const uint32_t* slot) {
  const __m128d x = _mm_cvtss_sd(_mm_setzero_pd(), slots::LoadSingle(slot));
  return _mm_sqrt_sd(_mm_setzero_pd(), x);
}

[[gnu::always_inline]] inline void SqrtDoubleSlot(uint32_t* slot) {
  slots::StoreSingle(slot, _mm_cvtsd_ss(_mm_setzero_ps(), WideRoot(slot)));
}

[[gnu::always_inline]] inline void OneDivSqrtDoubleSlot(uint32_t* slot, __m128d one) {
  const __m128d quotient = _mm_div_sd(one, WideRoot(slot));
  slots::StoreSingle(slot, _mm_cvtsd_ss(_mm_setzero_ps(), quotient));
}

// The conversions round by the SSE control register (to nearest) or
// truncate; the low 32 bits of the 64-bit integer go to the slot.
[[gnu::always_inline]] inline __m128d Widened(const uint32_t* slot) {
  return _mm_cvtss_sd(_mm_setzero_pd(), slots::LoadSingle(slot));
}

[[gnu::always_inline]] inline void RoundCvtss2siSlot(uint32_t* slot) {
  *slot = static_cast<uint32_t>(sse64::RoundSingle(slots::LoadSingle(slot)));
}

[[gnu::always_inline]] inline void RoundCvtsd2siSlot(uint32_t* slot) {
  *slot = static_cast<uint32_t>(sse64::RoundDouble(Widened(slot)));
}

[[gnu::always_inline]] inline void TruncCvttss2siSlot(uint32_t* slot) {
  *slot = static_cast<uint32_t>(sse64::TruncateSingle(slots::LoadSingle(slot)));
}

[[gnu::always_inline]] inline void TruncCvttsd2siSlot(uint32_t* slot) {
  *slot = static_cast<uint32_t>(sse64::TruncateDouble(Widened(slot)));
}

template <__m128 (*Frac)(__m128)>
[[gnu::always_inline]] inline void FracSlot(uint32_t* slot) {
  slots::StoreSingle(slot, Frac(slots::LoadSingle(slot)));
}

template <__m128 (*Frac)(__m128)>
[[gnu::always_inline]] inline void QuickSineFracSlot(uint32_t* slot, const quick_sine::Constants& c) {
  const __m128 m = quick_sine::Scaled(c, slot);
  slots::StoreSingle(slot, quick_sine::OfFraction(c, Frac(m)));
}

// trunc(m) through a signed 64-bit integer, back as a single (CVTSI2SS).
[[gnu::always_inline]] inline __m128 TruncatedCvttss2si(__m128 m) {
  return sse64::SingleFromInt(m, sse64::TruncateSingle(m));
}

[[gnu::always_inline]] inline __m128 TruncatedCvttsd2si(__m128 m) {
  const __m128d d = _mm_cvtss_sd(_mm_setzero_pd(), m);
  return sse64::SingleFromInt(m, sse64::TruncateDouble(d));
}

template <__m128 (*Truncated)(__m128)>
[[gnu::always_inline]] inline void QuickSineTruncatedSlot(uint32_t* slot, const quick_sine::Constants& c) {
  const __m128 m = quick_sine::Scaled(c, slot);
  const __m128 f = _mm_sub_ss(m, Truncated(m));
  slots::StoreSingle(slot, quick_sine::OfFraction(c, f));
}

}  // namespace

void SseMulByPiSingle(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<MulSingleSlot>(slots, h, slots::SingleFromBits(kPiSingle));
}

// The factor is a single variable of the formula, set once per batch, never
// widened. `dck_mulWTypecast`'s type-cast changes nothing: the product of two
// singles is already a single, so both kinds take this route.
void SseMulBy09999(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const float y = 0.9999f;
  ForEachGroupOfEight<MulSingleSlot>(slots, h, _mm_set_ss(y));
}

void SseOneDivX(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<OneDivSlot>(slots, h, slots::SingleFromBits(kOneSingle));
}

void Sse2MulByPiDouble(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<MulByPiDoubleSlot>(slots, h);
}

void SseSqrt(uint32_t* slots, uint32_t h, const float* /*ones*/) { ForEachGroupOfEight<SqrtSlot>(slots, h); }

void Sse2SqrtDouble(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<SqrtDoubleSlot>(slots, h);
}

void SseOneDivSqrt(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<OneDivSqrtSlot>(slots, h, _mm_set_ss(1.0f));
}

void Sse2OneDivSqrtDouble(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<OneDivSqrtDoubleSlot>(slots, h, _mm_set_sd(1.0));
}

void SseRoundCvtss2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<RoundCvtss2siSlot>(slots, h);
}

void Sse2RoundCvtsd2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<RoundCvtsd2siSlot>(slots, h);
}

void SseTruncCvttss2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<TruncCvttss2siSlot>(slots, h);
}

void Sse2TruncCvttsd2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<TruncCvttsd2siSlot>(slots, h);
}

void Sse2FracClearBits(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<FracSlot<sse2::FracClearBits>>(slots, h);
}

void Sse2FracCvttsd2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<FracSlot<sse2::FracCvttsd2si>>(slots, h);
}

// The constants go to the slot operations by reference, named in the call:
// the pack would deduce a copy, and on i386 a copy gets other registers and
// spills, so the instructions per slot would no longer be the reference ones.
void QuickSineFracClearBits(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const quick_sine::Constants c;
  ForEachGroupOfEight<QuickSineFracSlot<sse2::FracClearBits>, const quick_sine::Constants&>(slots, h, c);
}

void QuickSineFracCvttsd2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const quick_sine::Constants c;
  ForEachGroupOfEight<QuickSineFracSlot<sse2::FracCvttsd2si>, const quick_sine::Constants&>(slots, h, c);
}

void QuickSineCvttss2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const quick_sine::Constants c;
  ForEachGroupOfEight<QuickSineTruncatedSlot<TruncatedCvttss2si>, const quick_sine::Constants&>(slots, h, c);
}

void QuickSineCvttsd2si(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const quick_sine::Constants c;
  ForEachGroupOfEight<QuickSineTruncatedSlot<TruncatedCvttsd2si>, const quick_sine::Constants&>(slots, h, c);
}

}  // namespace velmora::routes
