#include "clock/cycle_clock.h"

#include <x86intrin.h>

#include "platform/platform.h"

namespace velmora {

ClockState& Clock() {
  static ClockState state;
  return state;
}

CycleStamp ReadCycleCounter() { return __rdtsc(); }

float MicrosecondsBetween(CycleStamp stamp, CycleStamp now) {
  if (stamp > now) now = stamp;
  const float cycles = static_cast<float>(now - stamp);
  return cycles * Clock().MicrosecondsPerCycle;
}

float MicrosecondsSince(CycleStamp stamp) { return MicrosecondsBetween(stamp, ReadCycleCounter()); }

namespace {

uint64_t SystemCounter() { return __rdtsc(); }

}  // namespace

const ClockSources& SystemClockSources() {
  static const ClockSources sources = {
      SystemCounter,
      platform::TickCountMs,
      platform::BeginTimerPeriod1ms,
      platform::EndTimerPeriod1ms,
      platform::RaiseThreadPriority,
      platform::RestoreThreadPriority,
  };
  return sources;
}

double TickSeconds(const ClockSources& sources) {
  // The tick count wraps every 2^32 ms; a modular difference keeps the
  // calibration going across a wrap.
  const uint32_t elapsed = sources.tickCount() - static_cast<uint32_t>(Clock().TickBase);
  const float milliseconds = static_cast<float>(static_cast<int64_t>(elapsed));
  return static_cast<double>(milliseconds / 1000.0f);
}

void MeasureCycleFrequency(const ClockSources& sources) {
  const double a = TickSeconds(sources);
  const uint64_t start = sources.readCounter();
  uint64_t now;
  double b;
  for (;;) {
    now = sources.readCounter();
    b = TickSeconds(sources);
    // Cycle test first; both must hold. A counter that runs backwards makes
    // the difference huge and passes the cycle test at once, by design.
    if (now - start > 1000000000u && b - a > 2.0) break;
  }
  ClockState& clock = Clock();
  clock.CycleFrequency = static_cast<double>(now - start) / (b - a);
  clock.MicrosecondsPerCycle = MicrosecondsPerCycleFor(clock.CycleFrequency);
}

float MicrosecondsPerCycleFor(double cycleFrequency) {
  const double divisor = 1.0 > cycleFrequency ? 1.0 : cycleFrequency;
  return static_cast<float>(1000000.0 / divisor);
}

}  // namespace velmora
