// `dck_interlocked`'s route: every slot's word goes through the
// interlocked-increment routine, one call per slot. An integer operation: the
// words written are the same in every profile and under any floating-point
// environment.
#include <cstdint>

#include "routes/group_of_eight.h"
#include "routes/interlocked_increment.h"
#include "routes/routes.h"

namespace velmora {

// noipa as well as noinline: the result is ignored by the kind, and without it
// the compiler would be free to clone the routine into a variant that drops
// the return value or folds the add into the caller.
[[gnu::noinline, gnu::noipa]] uint32_t InterlockedIncrement(uint32_t* word) {
  uint32_t value = 1;
  asm volatile("lock xaddl %[value], %[word]"
               : [value] "+r"(value), [word] "+m"(*word)
               :
               : "memory", "cc");
  return value + 1;
}

namespace routes {

// Unlike the other routes' slot operations the routine stays out of line: the
// eight calls per loop step are what this kind times.
void LockXaddIncrement(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  ForEachGroupOfEight<InterlockedIncrement>(slots, h);
}

}  // namespace routes
}  // namespace velmora
