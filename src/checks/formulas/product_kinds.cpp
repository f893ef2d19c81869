// The products by pi (kinds 0, 1, 2), the reciprocal (3) and the product by
// 0.9999 (13, 14).
//
// The products by pi are where the targets part ways: x86-64 rounds x * pi to
// double and then to single, i386 rounds it on the x87 unit to extended and
// then to single, with FLDPI for kind 0 and the decimal constant for kind 1.
// Every other kind here is one SSE single operation, rounded once, on every
// profile.
#include <emmintrin.h>

#include <bit>
#include <cstdint>

#include "checks/build_profile.h"
#include "checks/formula.h"
#include "checks/formulas/group_of_eight.h"
#include "checks/formulas/slot_access.h"

namespace velmora {
namespace {

constexpr uint32_t kPiSingle = 0x40490FDB;           // pi rounded to single
constexpr uint64_t kPiDouble = 0x400921FB54442D18;   // pi rounded to double
constexpr uint32_t kOneSingle = 0x3F800000;          // 1.0f

#if defined(VELMORA_TARGET_I386)

// 3.141592653589793 rounded to the x87's 80-bit format. It is 1100 units in
// the last place below what FLDPI loads (significand ...C235), so the two
// must not be exchanged even though the single results agree.
struct X87Extended {
  uint64_t significand;
  uint16_t signExponent;
};
alignas(16) constexpr X87Extended kDecimalPi = {0xC90FDAA22168BDE9, 0x4000};

// FLD widens exactly; FMULP rounds to the 64-bit significand of the control
// word; FSTP rounds that to single: two roundings, both to nearest.
[[gnu::always_inline]] inline void MultiplyByPiSlot(uint32_t* slot) {
  asm volatile(
      "flds %[x]\n\t"
      "fldpi\n\t"
      "fmulp\n\t"
      "fstps %[x]\n\t"
      : [x] "+m"(*slot)
      :
      : "st", "st(1)");
}

[[gnu::always_inline]] inline void MulPiConstSlot(uint32_t* slot) {
  asm volatile(
      "flds %[x]\n\t"
      "fldt %[pi]\n\t"
      "fmulp\n\t"
      "fstps %[x]\n\t"
      : [x] "+m"(*slot)
      : [pi] "m"(kDecimalPi)
      : "st", "st(1)");
}

#else  // x86-64

// Widen exactly, one MULSD rounded to double, one CVTSD2SS rounded to single.
[[gnu::always_inline]] inline void MultiplyByDoubleSlot(uint32_t* slot, __m128d pi) {
  const __m128d x = _mm_cvtss_sd(_mm_setzero_pd(), slots::LoadSingle(slot));
  slots::StoreSingle(slot, _mm_cvtsd_ss(_mm_setzero_ps(), _mm_mul_sd(x, pi)));
}

#if defined(VELMORA_RELEASE_264)
// This release fetches its pi from the x87 unit for every multiplication:
// FLDPI under round-to-nearest, stored as a double, which gives exactly
// kPiDouble (the x87 control word must still round to nearest here).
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

[[gnu::always_inline]] inline void MultiplyByPiSlot(uint32_t* slot) {
  MultiplyByDoubleSlot(slot, FldpiAsDouble());
}
#endif

[[gnu::always_inline]] inline void MulPiConstSlot(uint32_t* slot) {
  MultiplyByDoubleSlot(slot, _mm_set_sd(std::bit_cast<double>(kPiDouble)));
}

#if defined(VELMORA_RELEASE_322)
[[gnu::always_inline]] inline void MultiplyByPiSlot(uint32_t* slot) { MulPiConstSlot(slot); }
#endif

#endif  // target

// The i386 profiles too take the SSE unit for these, not the x87.
[[gnu::always_inline]] inline void MulSingleSlot(uint32_t* slot, __m128 factor) {
  slots::StoreSingle(slot, _mm_mul_ss(slots::LoadSingle(slot), factor));
}

[[gnu::always_inline]] inline void OneDivSlot(uint32_t* slot, __m128 one) {
  slots::StoreSingle(slot, _mm_div_ss(one, slots::LoadSingle(slot)));
}

}  // namespace

void FormulaMultiplyByPi(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<MultiplyByPiSlot>(slots, h);
}

void FormulaMulPiConst(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<MulPiConstSlot>(slots, h);
}

void FormulaMulPiConstWTypecast(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<MulSingleSlot>(slots, h, slots::SingleFromBits(kPiSingle));
}

void FormulaOneDivX(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<OneDivSlot>(slots, h, slots::SingleFromBits(kOneSingle));
}

// y is a single variable of the formula, set once per batch, never widened.
void FormulaMul(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const float y = 0.9999f;
  ForEachGroupOfEight<MulSingleSlot>(slots, h, _mm_set_ss(y));
}

// The type-cast of this kind's expression changes nothing: the product of two
// singles is already a single.
void FormulaMulWTypecast(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  const float y = 0.9999f;
  ForEachGroupOfEight<MulSingleSlot>(slots, h, _mm_set_ss(y));
}

}  // namespace velmora
