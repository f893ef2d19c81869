#include "locate/sums_banner.h"

#include <string>

#include "clock/cycle_clock.h"
#include "output/console.h"
#include "output/format_real3.h"
#include "profile/build_identity.h"
#include "profile/profile.h"

namespace velmora::locate {
namespace {
constexpr const char* kRule = "-----------------------------------------";  // 41 hyphens, as velmora's
}

void WriteSumsBanner(Console& console, Profile profile, unsigned workers, const std::function<void()>& calibrate) {
  console.WriteLine();
  console.WriteLine({"Velmora, built using ", ToolchainRelease(), " for ", TargetOS(), " ", TargetCPU(),
                     " (velmora-locate sums)"});
  console.WriteLine({NoticeLineOf(profile)});
  console.WriteLine({"This program calculates md5 checksums over the entire float range"});
  console.WriteLine({"  (4 billion something calculations per formula) to test"});
  console.WriteLine({"  if reproducibility is possible using ", ToolchainFamily()});
  console.WriteLine({kRule});
  console.WriteLine({"Init timer..."});
  console.Write({"  Measuring TSC frequency... "});
  calibrate();
  console.WriteLine({"Ok"});
  const ClockState& clock = Clock();
  console.WriteLine({"  Ultra-res timer at ", FormatReal3(clock.CycleFrequency / 1e9), " GHz (error of ",
                     FormatReal3(1e9 / clock.CycleFrequency), " nanoseconds)"});
  console.WriteLine({"  Checks at once: ", static_cast<int>(workers), " (one kind per worker)"});
  console.WriteLine({kRule});
  console.WriteLine();
}

}  // namespace velmora::locate
