#include "bench_clock.h"

#include <x86intrin.h>

#include <algorithm>
#include <chrono>

namespace velmora::bench {

uint64_t Ticks() { return __rdtsc(); }

double TicksPerSecond() {
  static const double rate = [] {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    const uint64_t c0 = Ticks();
    while (Clock::now() - t0 < std::chrono::milliseconds(200)) {
    }
    const auto t1 = Clock::now();
    const uint64_t c1 = Ticks();
    return static_cast<double>(c1 - c0) / std::chrono::duration<double>(t1 - t0).count();
  }();
  return rate;
}

namespace {

// 64 dependent adds per round; the loop's own counter runs beside them.
uint64_t ChainTicks(uint32_t rounds) {
  uint32_t x = 0;
  const uint64_t start = Ticks();
  for (uint32_t r = 0; r < rounds; ++r) {
#define VELMORA_ADD8 "addl $1, %0\n\taddl $1, %0\n\taddl $1, %0\n\taddl $1, %0\n\t" \
                     "addl $1, %0\n\taddl $1, %0\n\taddl $1, %0\n\taddl $1, %0\n\t"
    asm volatile(VELMORA_ADD8 VELMORA_ADD8 VELMORA_ADD8 VELMORA_ADD8
                 VELMORA_ADD8 VELMORA_ADD8 VELMORA_ADD8 VELMORA_ADD8
                 : "+r"(x));
#undef VELMORA_ADD8
  }
  return Ticks() - start;
}

}  // namespace

double CoreCyclesPerTick() {
  static const double ratio = [] {
    constexpr uint32_t kRounds = 1u << 16;
    ChainTicks(kRounds);  // let the core reach its working clock first
    uint64_t best = ~uint64_t{0};
    for (int trial = 0; trial < 20; ++trial) best = std::min(best, ChainTicks(kRounds));
    return 64.0 * kRounds / static_cast<double>(best);
  }();
  return ratio;
}

void CoreClockMeter::Sample() {
  constexpr uint32_t kRounds = 256;
  ticks_ += ChainTicks(kRounds);
  adds_ += 64 * kRounds;
}

double CoreClockMeter::CyclesPerTick() const {
  return ticks_ == 0 ? CoreCyclesPerTick() : static_cast<double>(adds_) / static_cast<double>(ticks_);
}

}  // namespace velmora::bench
