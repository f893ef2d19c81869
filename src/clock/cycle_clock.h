// The cycle-counter clock: the processor's free-running counter (x86's
// time-stamp counter, A64's virtual count CNTVCT_EL0), its rate taken once
// (stated by the processor where it states one, else measured against the
// system tick count), turned into microseconds.
#pragma once

#include <cstdint>

namespace velmora {

using CycleStamp = uint64_t;

// Process-wide clock state, written only by a calibration: the caller takes
// TickBase just before MeasureCycleFrequency sets the rest (velmora's
// InitTimer, velmora-locate's sums banner, the benchmarks). Everything else
// reads it.
struct ClockState {
  double CycleFrequency = 1.0;           // counts per second, as stated or measured
  float MicrosecondsPerCycle = 1000000.0f;  // single precision on purpose
  int64_t TickBase = 0;                  // tick count at calibration, zero-extended
};
ClockState& Clock();

// RDTSC or CNTVCT_EL0, with nothing serialising around it: it runs once per
// batch. One file per instruction set (cycle_counter_<isa>.cpp).
CycleStamp ReadCycleCounter();

// The counter's rate as the processor states it (CNTFRQ_EL0), 0 where it
// states none (x86: the time-stamp counter's rate is measured).
uint64_t StatedCycleFrequency();

// Microseconds since `stamp`, a single-precision product. A counter that reads
// lower than the stamp gives 0, never a negative or wrapped time.
float MicrosecondsSince(CycleStamp stamp);
// The same with the current reading supplied (the unit tests pin the clamp).
float MicrosecondsBetween(CycleStamp stamp, CycleStamp now);

// The readings and system calls the calibration uses; the tests inject their
// own to pin the loop's exit conditions and the "FAIL" lines.
struct ClockSources {
  uint64_t (*readCounter)();
  uint32_t (*tickCount)();
  bool (*beginTimerPeriod)();
  bool (*endTimerPeriod)();
  bool (*raisePriority)();
  bool (*restorePriority)();
  // The rate the processor states, or 0: a stated rate is taken as it is.
  uint64_t (*statedFrequency)();
  // A measurement spins until more than this many counts have passed (and
  // more than 2.0 s). x86 keeps 1e9, which its reference timings assume; a
  // 62.5 MHz generic timer would need 16 s for that.
  uint64_t measureCounts;
};
const ClockSources& SystemClockSources();

// Seconds since TickBase: a modular 32-bit tick difference, rounded to single
// and divided by 1000 in single precision.
double TickSeconds(const ClockSources& sources);

// 1e6 / max(cycleFrequency, 1.0) in double, rounded to single: a counter
// slower than one cycle per second is taken as exactly one.
float MicrosecondsPerCycleFor(double cycleFrequency);

// Sets CycleFrequency and MicrosecondsPerCycle: from the stated rate when
// there is one, otherwise from the calibration loop, which spins until more
// than measureCounts counts AND more than 2.0 s of tick time have passed.
void MeasureCycleFrequency(const ClockSources& sources);

}  // namespace velmora
