#include "clock/cycle_clock.h"

#include "clock/cycle_counter.h"
#include "platform/platform.h"

namespace velmora {

ClockState& Clock() {
  static ClockState state;
  return state;
}

float MicrosecondsBetween(CycleStamp stamp, CycleStamp now) {
  if (stamp > now) now = stamp;
  const float cycles = static_cast<float>(now - stamp);
  return cycles * Clock().MicrosecondsPerCycle;
}

float MicrosecondsSince(CycleStamp stamp) { return MicrosecondsBetween(stamp, ReadCycleCounter()); }

const ClockSources& SystemClockSources() {
  static const ClockSources sources = {
      ReadCycleCounter,
      platform::TickCountMs,
      platform::BeginTimerPeriod1ms,
      platform::EndTimerPeriod1ms,
      platform::RaiseThreadPriority,
      platform::RestoreThreadPriority,
      StatedCycleFrequency,
      kSystemMeasureCounts,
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
  ClockState& clock = Clock();
  const uint64_t stated = sources.statedFrequency();
  if (stated != 0) {
    clock.CycleFrequency = static_cast<double>(stated);
    clock.MicrosecondsPerCycle = MicrosecondsPerCycleFor(clock.CycleFrequency);
    return;
  }
  const double a = TickSeconds(sources);
  const uint64_t start = sources.readCounter();
  uint64_t now;
  double b;
  for (;;) {
    now = sources.readCounter();
    b = TickSeconds(sources);
    // Cycle test first; both must hold. A counter that runs backwards makes
    // the difference huge and passes the cycle test at once, by design.
    if (now - start > sources.measureCounts && b - a > 2.0) break;
  }
  clock.CycleFrequency = static_cast<double>(now - start) / (b - a);
  clock.MicrosecondsPerCycle = MicrosecondsPerCycleFor(clock.CycleFrequency);
}

float MicrosecondsPerCycleFor(double cycleFrequency) {
  const double divisor = 1.0 > cycleFrequency ? 1.0 : cycleFrequency;
  return static_cast<float>(1000000.0 / divisor);
}

}  // namespace velmora
