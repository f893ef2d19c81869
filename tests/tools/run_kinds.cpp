// velmora_run_kinds KIND...: runs the named check kinds (for example
// dck_MultiplyByPi dck_interlocked) through the program's own runner, in the
// floating-point words of a real run: start-up words, clock calibration, then
// all exceptions masked. Reaches the kinds the run list leaves out.
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "app/init_timer.h"
#include "catalogue/catalogue.h"
#include "checks/runner.h"
#include "clock/cycle_clock.h"
#include "output/console.h"
#include "output/failure.h"
#include "platform/platform.h"
#include "profile/fp_env.h"

namespace {

std::optional<velmora::TDeterministicCheckKind> KindNamed(std::string_view name) {
  for (int ordinal = 0; ordinal < velmora::kKindCount; ++ordinal) {
    const auto kind = static_cast<velmora::TDeterministicCheckKind>(ordinal);
    if (velmora::KindName(kind) == name) return kind;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // Every name is checked before the calibration's two seconds are spent.
  std::vector<velmora::TDeterministicCheckKind> kinds;
  for (int i = 1; i < argc; ++i) {
    const auto kind = KindNamed(argv[i]);
    if (!kind) {
      std::fprintf(stderr, "velmora_run_kinds: no check kind named '%s'\n", argv[i]);
      return 2;
    }
    kinds.push_back(*kind);
  }
  if (kinds.empty()) {
    std::fprintf(stderr, "usage: velmora_run_kinds KIND...\n");
    return 2;
  }

  velmora::platform::PrepareStdout();
  try {
    velmora::Console& console = velmora::ProcessConsole();
    velmora::InitTimer(console);
    velmora::MaskAllFloatExceptions();
    for (const auto kind : kinds) velmora::RunCheck(console, kind);
  } catch (const velmora::Failure& failure) {
    std::fprintf(stderr, "velmora_run_kinds: %s: %s\n", failure.ClassName(), failure.what());
    return 1;
  }
  return 0;
}
