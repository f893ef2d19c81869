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

inline double TicksToSeconds(uint64_t ticks) { return static_cast<double>(ticks) / TicksPerSecond(); }
inline double TicksToCoreCycles(double ticks) { return ticks * CoreCyclesPerTick(); }

}  // namespace velmora::bench
