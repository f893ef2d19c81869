// `dck_interlocked`: every slot's word goes through the interlocked-increment
// routine, one call per slot. An integer operation: the words written are the
// same in every profile and under any floating-point environment.
#include <cstdint>

#include "checks/formula.h"
#include "checks/formulas/interlocked_increment.h"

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

void FormulaInterlocked(uint32_t* slots, uint32_t h, const float* /*ones*/) {
  for (uint32_t *s = slots, *end = slots + (h / 8) * 8; s != end; s += 8) {
    InterlockedIncrement(s + 0);
    InterlockedIncrement(s + 1);
    InterlockedIncrement(s + 2);
    InterlockedIncrement(s + 3);
    InterlockedIncrement(s + 4);
    InterlockedIncrement(s + 5);
    InterlockedIncrement(s + 6);
    InterlockedIncrement(s + 7);
  }
}

}  // namespace velmora
