// What differs between the instruction sets' counters, one file each
// (cycle_counter_x86.cpp, cycle_counter_aarch64.cpp, chosen in
// CMakeLists.txt): ReadCycleCounter and StatedCycleFrequency of
// cycle_clock.h, and the count a measurement of the rate must pass.
#pragma once

#include <cstdint>

namespace velmora {

// The measureCounts of SystemClockSources.
extern const uint64_t kSystemMeasureCounts;

}  // namespace velmora
