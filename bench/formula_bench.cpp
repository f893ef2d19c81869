// Each kind's formula through the program's own interface (Formula(kind)),
// in core cycles per value. Inputs are batches taken from across the kind's
// own range, so that slow operands (subnormal results, large sine
// arguments) weigh about as much as in a run. A kind without a formula in
// this build is listed as skipped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "catalogue/catalogue.h"
#include "checks/runner.h"
#include "routes/formula.h"

namespace velmora::bench {
namespace {

constexpr int kInputBatches = 16;

// Batch j starts at an exponent spread evenly over the range, at a mantissa
// that moves from batch to batch; both signs where the range has both.
std::vector<uint32_t> InputBatches(const CheckRange& range) {
  std::vector<uint32_t> inputs(kInputBatches * BatchSize);
  for (int j = 0; j < kInputBatches; ++j) {
    const uint32_t exponent =
        range.FirstExponent + (range.LastExponent - range.FirstExponent) * j / (kInputBatches - 1);
    const uint32_t count = exponent == range.LastExponent && range.LastLimit != 0 ? range.LastLimit
                                                                                   : range.MantissaCount;
    const uint32_t first = count > BatchSize ? (static_cast<uint32_t>(j) * 0x51000u) % (count - BatchSize) : 0;
    const uint32_t sign = range.LastSign != 0 ? static_cast<uint32_t>(j) & 1 : 0;
    for (uint32_t l = 0; l < BatchSize; ++l) {
      inputs[j * BatchSize + l] = (exponent << 23) | ((first + l) & 0x7FFFFFu) | (sign << 31);
    }
  }
  return inputs;
}

void FormulaCost(benchmark::State& state, TDeterministicCheckKind kind) {
  const FormulaFn formula = Formula(kind);
  if (formula == nullptr) {
    state.SkipWithError("no formula in this build");
    return;
  }
  const std::vector<uint32_t> inputs = InputBatches(Range(kind));
  alignas(16) static uint32_t batch[BatchSize];
  alignas(16) static const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  CoreClockMeter clock;
  uint64_t ticks = 0;
  uint32_t turn = 0;
  for (auto _ : state) {
    std::memcpy(batch, &inputs[(turn % kInputBatches) * BatchSize], sizeof batch);
    benchmark::ClobberMemory();
    const uint64_t t0 = Ticks();
    formula(batch, BatchSize, ones);
    benchmark::DoNotOptimize(batch);
    benchmark::ClobberMemory();
    const uint64_t spent = Ticks() - t0;
    ticks += spent;
    state.SetIterationTime(TicksToSeconds(spent));
    if (++turn % kInputBatches == 0) clock.Sample();
  }
  const double values = static_cast<double>(state.iterations()) * BatchSize;
  state.SetItemsProcessed(static_cast<int64_t>(values));
  state.counters["cycles/value"] = clock.CoreCycles(ticks) / values;
}

const bool kFormulasRegistered = [] {
  for (int k = 0; k < kKindCount; ++k) {
    const auto kind = static_cast<TDeterministicCheckKind>(k);
    benchmark::RegisterBenchmark((std::string("Formula/") + std::string(KindName(kind))).c_str(), FormulaCost,
                                 kind)
        ->UseManualTime();
  }
  return true;
}();

}  // namespace
}  // namespace velmora::bench
