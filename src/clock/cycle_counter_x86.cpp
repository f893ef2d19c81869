#include <x86intrin.h>

#include "clock/cycle_clock.h"
#include "clock/cycle_counter.h"

namespace velmora {

// The reference timings were taken with 1e9 cycles; at a few GHz that is
// less than the 2.0 s the loop needs anyway.
const uint64_t kSystemMeasureCounts = 1000000000u;

CycleStamp ReadCycleCounter() { return __rdtsc(); }

// The time-stamp counter's rate is stated nowhere that every x86 answers.
uint64_t StatedCycleFrequency() { return 0; }

}  // namespace velmora
