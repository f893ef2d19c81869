// Clocks for the benchmarks: the time-stamp counter, its rate, and how many
// core cycles the processor runs per counter tick (the counter keeps a fixed
// rate while the core's clock boosts, so "cycles per byte" would otherwise
// be counter ticks, not the cycles an MD5 step chain is made of).
#pragma once

#include <cstdint>

namespace velmora::bench {

uint64_t Ticks();

// Counter ticks per second, measured against the steady clock.
double TicksPerSecond();

// Core cycles per counter tick, measured with a chain of dependent adds
// (one cycle each on every x86 core of the last twenty years).
double CoreCyclesPerTick();

// Core cycles per tick over the same stretch of time as the work measured:
// a benchmark calls Sample() between its timed parts, so that a change of
// clock while it runs falls on both (the clock of a shared machine moves by
// several percent from one second to the next).
class CoreClockMeter {
 public:
  void Sample();
  double CyclesPerTick() const;
  double CoreCycles(uint64_t ticks) const { return static_cast<double>(ticks) * CyclesPerTick(); }

 private:
  uint64_t adds_ = 0;
  uint64_t ticks_ = 0;
};

inline double TicksToSeconds(uint64_t ticks) { return static_cast<double>(ticks) / TicksPerSecond(); }

}  // namespace velmora::bench
