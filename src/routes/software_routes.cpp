// The route through the program's own double-precision sine, the one the
// 3.2.2 x86-64 build takes for `dck_sin`: CVTSS2SD, the sine in plain C++
// double arithmetic (reference_sine.cpp), CVTSD2SS. Being plain C++ under
// SSE2 math, it gives the same doubles in the i386 builds.
#include <emmintrin.h>

#include <cstdint>

#include "routes/group_of_eight.h"
#include "routes/reference_sine.h"
#include "routes/routes.h"
#include "routes/slot_access.h"

namespace velmora::routes {
namespace {

[[gnu::always_inline]] inline void SoftwareSineSlot(uint32_t* slot) {
  const __m128 x = slots::LoadSingle(slot);
  const double sine = ReferenceSine(_mm_cvtsd_f64(_mm_cvtss_sd(_mm_setzero_pd(), x)));
  slots::StoreSingle(slot, _mm_cvtsd_ss(x, _mm_set_sd(sine)));
}

}  // namespace

void SoftwareSine(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<SoftwareSineSlot>(slots, h);
}

}  // namespace velmora::routes
