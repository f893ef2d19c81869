// The walk around the digest: what a check costs beyond MD5 over the same
// bytes. Each iteration runs the real RunCheck over a reduced range (34
// exponents of 128 batches, every batch full) and then MD5 alone over as
// many 8 KiB updates, so that both see the same clock.
//   Walk/no_formula: a formula that does nothing; the difference is the
//     fill, the two stamps, the progress test and the digest call.
//   Walk/dck_mul: the cheapest kind's own formula; `check_over_md5` is the
//     figure a whole check of it shows against MD5 alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_clock.h"
#include "catalogue/catalogue.h"
#include "checks/runner.h"
#include "digest/md5.h"
#include "output/console.h"
#include "routes/formula.h"

namespace velmora::bench {
namespace {

class NullSink final : public OutputSink {
 public:
  bool WriteBytes(const char*, size_t) override { return true; }
  std::string ErrorText() const override { return {}; }
};

// Exponents 100 to 133 keep clear of the subnormal products at the bottom
// of the range, which a whole run meets in only one exponent of 254.
constexpr CheckRange kWalkRange = {100, 133, 0, 128 * BatchSize, 0};
constexpr uint64_t kWalkBatches = 34 * 128;

void NoFormula(uint32_t*, uint32_t, const float*) {}

uint64_t Md5AloneTicks() {
  alignas(16) static uint32_t batch[BatchSize];
  const uint64_t t0 = Ticks();
  Md5Context context;
  Md5Init(context);
  for (uint64_t i = 0; i < kWalkBatches; ++i) {
    Md5Update(context, batch, sizeof batch);
    benchmark::ClobberMemory();
  }
  const Md5Digest digest = Md5Final(context);
  benchmark::DoNotOptimize(digest);
  return Ticks() - t0;
}

void WalkCost(benchmark::State& state, TDeterministicCheckKind kind, FormulaFn formula, const char* ratioName) {
  if (formula == nullptr) {
    state.SkipWithError("no formula in this build");
    return;
  }
  NullSink sink;
  Console console(sink);
  CheckPlan plan = PlanFor(kind);
  plan.range = kWalkRange;
  plan.formula = formula;
  CoreClockMeter clock;
  uint64_t walkTicks = 0, md5Ticks = 0;
  for (auto _ : state) {
    const uint64_t t0 = Ticks();
    RunCheck(console, plan);
    walkTicks += Ticks() - t0;
    md5Ticks += Md5AloneTicks();
    clock.Sample();
  }
  const double batches = static_cast<double>(state.iterations() * kWalkBatches);
  state.counters["check_cycles/batch"] = clock.CoreCycles(walkTicks) / batches;
  state.counters["md5_cycles/batch"] = clock.CoreCycles(md5Ticks) / batches;
  state.counters["extra_cycles/batch"] =
      (clock.CoreCycles(walkTicks) - clock.CoreCycles(md5Ticks)) / batches;
  state.counters[ratioName] = static_cast<double>(walkTicks) / static_cast<double>(md5Ticks);
}

BENCHMARK_CAPTURE(WalkCost, no_formula, dck_mul, NoFormula, "walk_over_md5")->Name("Walk/no_formula")->MinTime(2.0);
BENCHMARK_CAPTURE(WalkCost, dck_mul, dck_mul, Formula(dck_mul), "check_over_md5")->Name("Walk/dck_mul")->MinTime(2.0);

}  // namespace
}  // namespace velmora::bench
