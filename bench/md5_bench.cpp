// velmora's MD5 beside OpenSSL's, fed the way the runner feeds it: one
// context, 8 KiB per update (one full batch).
#define OPENSSL_SUPPRESS_DEPRECATED  // MD5_Update: the bare digest, no EVP layer
#include <benchmark/benchmark.h>
#include <openssl/md5.h>

#include <cstdint>
#include <random>

#include "bench_clock.h"
#include "digest/md5.h"

namespace velmora::bench {
namespace {

constexpr size_t kUpdateBytes = 8192;

const uint8_t* UpdateBytes() {
  alignas(64) static uint8_t bytes[kUpdateBytes];
  static const bool filled = [] {
    std::mt19937 random(20240611);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return true;
  }();
  (void)filled;
  return bytes;
}

void SetCyclesPerByte(benchmark::State& state, const char* name, uint64_t ticks, uint64_t bytes) {
  state.counters[name] = TicksToCoreCycles(static_cast<double>(ticks)) / static_cast<double>(bytes);
}

void Md5UpdateVelmora(benchmark::State& state) {
  const uint8_t* data = UpdateBytes();
  Md5Context context;
  Md5Init(context);
  const uint64_t start = Ticks();
  for (auto _ : state) {
    Md5Update(context, data, kUpdateBytes);
    benchmark::DoNotOptimize(context.state);
    benchmark::ClobberMemory();
  }
  const uint64_t ticks = Ticks() - start;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUpdateBytes));
  SetCyclesPerByte(state, "cycles/B", ticks, state.iterations() * kUpdateBytes);
}
BENCHMARK(Md5UpdateVelmora)->Name("Md5Update/velmora/8KiB");

void Md5UpdateOpenSsl(benchmark::State& state) {
  const uint8_t* data = UpdateBytes();
  MD5_CTX context;
  MD5_Init(&context);
  const uint64_t start = Ticks();
  for (auto _ : state) {
    MD5_Update(&context, data, kUpdateBytes);
    benchmark::DoNotOptimize(context.A);
    benchmark::ClobberMemory();
  }
  const uint64_t ticks = Ticks() - start;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUpdateBytes));
  SetCyclesPerByte(state, "cycles/B", ticks, state.iterations() * kUpdateBytes);
}
BENCHMARK(Md5UpdateOpenSsl)->Name("Md5Update/openssl/8KiB");

// Both digests in turn within every iteration, so that a change of clock
// or a neighbour's load falls on both alike. `ratio` is velmora's
// throughput over OpenSSL's: above 1 means velmora is faster.
void Md5VelmoraOverOpenSsl(benchmark::State& state) {
  constexpr int kUpdatesPerTurn = 16;
  const uint8_t* data = UpdateBytes();
  Md5Context ours;
  Md5Init(ours);
  MD5_CTX theirs;
  MD5_Init(&theirs);
  uint64_t ourTicks = 0, theirTicks = 0;
  for (auto _ : state) {
    const uint64_t t0 = Ticks();
    for (int i = 0; i < kUpdatesPerTurn; ++i) Md5Update(ours, data, kUpdateBytes);
    benchmark::DoNotOptimize(ours.state);
    const uint64_t t1 = Ticks();
    for (int i = 0; i < kUpdatesPerTurn; ++i) MD5_Update(&theirs, data, kUpdateBytes);
    benchmark::DoNotOptimize(theirs.A);
    const uint64_t t2 = Ticks();
    benchmark::ClobberMemory();
    ourTicks += t1 - t0;
    theirTicks += t2 - t1;
  }
  const uint64_t bytes = state.iterations() * kUpdatesPerTurn * kUpdateBytes;
  state.SetBytesProcessed(static_cast<int64_t>(2 * bytes));
  state.counters["ratio"] = static_cast<double>(theirTicks) / static_cast<double>(ourTicks);
  SetCyclesPerByte(state, "velmora_cycles/B", ourTicks, bytes);
  SetCyclesPerByte(state, "openssl_cycles/B", theirTicks, bytes);
}
BENCHMARK(Md5VelmoraOverOpenSsl)->Name("Md5Update/velmora_over_openssl/8KiB")->MinTime(2.0);

}  // namespace
}  // namespace velmora::bench
