#include "app/run_sequence.h"

#include "app/init_timer.h"
#include "catalogue/catalogue.h"
#include "checks/runner.h"
#include "clock/cycle_clock.h"
#include "output/console.h"
#include "profile/build_identity.h"
#include "profile/fp_env.h"

namespace velmora {

namespace {
constexpr const char* kRule = "-----------------------------------------";  // 41 hyphens
}

void RunSequence(Console& console, const ClockSources& clock, CheckRunnerFn runCheck) {
  console.WriteLine();
  console.WriteLine({BuildLine("Velmora")});
  console.WriteLine({NoticeLine()});
  console.WriteLine({"This program calculates md5 checksums over the entire float range"});
  console.WriteLine({"  (4 billion something calculations per formula) to test"});
  console.WriteLine({"  if reproducibility is possible using ", ToolchainFamily()});
  console.WriteLine({kRule});
  InitTimer(console, clock);
  console.WriteLine({kRule});
  console.WriteLine();

  // Masked only now: the calibration ran under the start-up words.
  MaskAllFloatExceptions();

  for (TDeterministicCheckKind kind : kRunList) runCheck(console, kind);

  console.WriteLine();
  console.WriteLine({"Press Enter to close."});
}

void RunSequence(Console& console, const ClockSources& clock) {
  RunSequence(console, clock, [](Console& out, TDeterministicCheckKind kind) { RunCheck(out, kind); });
}

}  // namespace velmora
