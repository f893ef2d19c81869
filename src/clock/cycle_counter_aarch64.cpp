#include "clock/cycle_clock.h"
#include "clock/cycle_counter.h"

namespace velmora {

// Only for a CNTFRQ_EL0 that firmware left at 0. At the slowest rate the
// architecture speaks of (1 MHz) this passes in 0.1 s, so the 2.0 s of tick
// time decides; 1e5 counts still resolve finer than the 1 ms tick over 2 s.
const uint64_t kSystemMeasureCounts = 100000u;

// No ISB before it, as no fence stands around RDTSC: a reading may move
// by a few instructions, which once per batch does not matter.
CycleStamp ReadCycleCounter() {
  uint64_t count;
  asm volatile("mrs %0, cntvct_el0" : "=r"(count));
  return count;
}

// Firmware writes the rate; the upper half of the register is reserved.
uint64_t StatedCycleFrequency() {
  uint64_t frequency;
  asm volatile("mrs %0, cntfrq_el0" : "=r"(frequency));
  return frequency & 0xFFFFFFFFu;
}

}  // namespace velmora
