// velmora-locate: where routes, profiles and machines disagree. The command
// is RunLocateTool (locate_tool.cpp); this entry gives it the process's
// streams and the system's answers.
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "clock/cycle_clock.h"
#include "walk/check_words.h"
#include "locate/locate_tool.h"
#include "locate/stdout_buffer.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  namespace locate = velmora::locate;
  namespace platform = velmora::platform;

  platform::InstallStopRequests();
  // The start-up object loaded velmora's start-up words, with three
  // exceptions unmasked; this thread only formats and counts, but a rate
  // over no time must not trap. The workers load the same words themselves.
  velmora::LoadCheckFloatWords();

  locate::StdoutBuffer buffer;
  std::ostream out(&buffer);
  std::ios::sync_with_stdio(false);

  locate::LocateHost host;
  // The CPU set, not the machine: under taskset or in a container of two
  // CPUs, fifteen workers would only take turns on two.
  host.hardwareThreads = platform::UsableProcessorCount();
  if (host.hardwareThreads == 0) host.hardwareThreads = std::thread::hardware_concurrency();
  host.progress = platform::IsStderrTerminal();
  host.stopRequested = [] {
    switch (platform::RequestedStop()) {
      case platform::StopCause::kInterrupt: return locate::StopReason::kInterrupt;
      case platform::StopCause::kOutputClosed: return locate::StopReason::kOutputClosed;
      case platform::StopCause::kNone: break;
    }
    return platform::StdoutReaderGone() ? locate::StopReason::kOutputClosed : locate::StopReason::kNone;
  };
  host.calibrateClock = [] {
    // velmora's own calibration: more than 1e9 cycles and two seconds of
    // system ticks, from a tick base taken just before.
    const velmora::ClockSources& sources = velmora::SystemClockSources();
    velmora::Clock().TickBase = static_cast<int64_t>(sources.tickCount());
    velmora::MeasureCycleFrequency(sources);
  };

  const std::vector<std::string> args(argv + 1, argv + argc);
  return locate::RunLocateTool(args, {out, std::cerr, &std::cin}, host);
}
