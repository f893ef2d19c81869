// The rounding kinds: `dck_round` and `dck_trunc` overwrite each single with
// the low 32 bits of its signed 64-bit conversion, `dck_frac` with its
// fractional part. Each profile reaches the instructions its reference build
// used; all of them round or truncate the exact value once, so every profile
// writes the same words (as long as the rounding mode is to nearest).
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

namespace velmora {
namespace {

// One slot each, run through every whole group by ForEachGroupOfEight.

[[gnu::always_inline]] inline void RoundSlot(uint32_t* slot) {
#if defined(VELMORA_TARGET_I386)
  // FISTP rounds by the x87 control word; FWAIT lets a pending exception (none
  // while all are masked) surface here rather than at a later x87 instruction.
  int64_t wide;
  asm volatile(
      "flds %[in]\n\t"
      "fistpll %[out]\n\t"
      "fwait\n\t"
      : [out] "=m"(wide)
      : [in] "m"(*slot)
      : "st");
  *slot = static_cast<uint32_t>(wide);
#elif defined(VELMORA_RELEASE_264)
  const __m128d d = _mm_cvtss_sd(_mm_setzero_pd(), slots::LoadSingle(slot));
  *slot = static_cast<uint32_t>(_mm_cvtsd_si64(d));
#else
  *slot = static_cast<uint32_t>(_mm_cvtss_si64(slots::LoadSingle(slot)));
#endif
}

[[gnu::always_inline]] inline void TruncSlot(uint32_t* slot) {
#if defined(VELMORA_TARGET_I386)
  int64_t wide;
  x87::TruncateToInt64(slot, &wide);
#if defined(VELMORA_RELEASE_264)
  asm volatile("fwait");
#endif
  *slot = static_cast<uint32_t>(wide);
#elif defined(VELMORA_RELEASE_264)
  const __m128d d = _mm_cvtss_sd(_mm_setzero_pd(), slots::LoadSingle(slot));
  *slot = static_cast<uint32_t>(_mm_cvttsd_si64(d));
#else
  *slot = static_cast<uint32_t>(_mm_cvttss_si64(slots::LoadSingle(slot)));
#endif
}

[[gnu::always_inline]] inline void FracSlot(uint32_t* slot) {
#if defined(VELMORA_TARGET_I386)
  // Straight from the slot into the x87 unit and back with FSTP.
  frac::FracX87(slot, slot);
#else
  slots::StoreSingle(slot, frac::FracSingle(slots::LoadSingle(slot)));
#endif
}

}  // namespace

void FormulaRound(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<RoundSlot>(slots, h);
}

void FormulaTrunc(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<TruncSlot>(slots, h);
}

void FormulaFrac(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<FracSlot>(slots, h);
}

}  // namespace velmora
