// The benchmark program's entry: the clock figures first, so that every
// "cycles" column can be read back to counter ticks and seconds.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_clock.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const double tickRate = velmora::bench::TicksPerSecond();
  const double perTick = velmora::bench::CoreCyclesPerTick();
  std::fprintf(stderr,
               "time-stamp counter: %.3f GHz; core clock: %.3f GHz (%.3f core cycles per tick)\n"
               "every cycles column counts core cycles\n",
               tickRate / 1e9, tickRate * perTick / 1e9, perTick);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
