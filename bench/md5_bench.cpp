// velmora's MD5 beside OpenSSL's, fed the way the runner feeds it: one
// context, 8 KiB per update (one full batch).
#define OPENSSL_SUPPRESS_DEPRECATED  // MD5_Update: the bare digest, no EVP layer
#include <benchmark/benchmark.h>
#include <openssl/md5.h>

#include <cstdint>
#include <random>
#include <string>

#include "bench_clock.h"
#include "digest/md5.h"
#include "digest/md5_block_variants.h"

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

void Md5UpdateVelmora(benchmark::State& state) {
  const uint8_t* data = UpdateBytes();
  Md5Context context;
  Md5Init(context);
  for (auto _ : state) {
    Md5Update(context, data, kUpdateBytes);
    benchmark::DoNotOptimize(context.state);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUpdateBytes));
}
BENCHMARK(Md5UpdateVelmora)->Name("Md5Update/velmora/8KiB");

void Md5UpdateOpenSsl(benchmark::State& state) {
  const uint8_t* data = UpdateBytes();
  MD5_CTX context;
  MD5_Init(&context);
  for (auto _ : state) {
    MD5_Update(&context, data, kUpdateBytes);
    benchmark::DoNotOptimize(context.A);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUpdateBytes));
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
  CoreClockMeter clock;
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
    clock.Sample();
  }
  const double bytes = static_cast<double>(state.iterations() * kUpdatesPerTurn * kUpdateBytes);
  state.counters["ratio"] = static_cast<double>(theirTicks) / static_cast<double>(ourTicks);
  state.counters["velmora_cycles/B"] = clock.CoreCycles(ourTicks) / bytes;
  state.counters["openssl_cycles/B"] = clock.CoreCycles(theirTicks) / bytes;
  state.counters["velmora_B/s"] = benchmark::Counter(bytes / TicksToSeconds(ourTicks));
  state.counters["openssl_B/s"] = benchmark::Counter(bytes / TicksToSeconds(theirTicks));
}
BENCHMARK(Md5VelmoraOverOpenSsl)->Name("Md5Update/velmora_over_openssl/8KiB")->MinTime(2.0);

// Each compression function compiled into this build, on one batch's worth
// of blocks: the portable one is where the target's own started from.
void Md5BlocksVariant(benchmark::State& state, Md5BlockFn blocks) {
  const uint8_t* data = UpdateBytes();
  uint32_t words[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  CoreClockMeter clock;
  uint64_t ticks = 0;
  uint32_t turn = 0;
  for (auto _ : state) {
    const uint64_t t0 = Ticks();
    blocks(words, data, kUpdateBytes / 64);
    benchmark::DoNotOptimize(words);
    benchmark::ClobberMemory();
    ticks += Ticks() - t0;
    if (++turn % 64 == 0) clock.Sample();
  }
  const double bytes = static_cast<double>(state.iterations() * kUpdateBytes);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["cycles/B"] = clock.CoreCycles(ticks) / bytes;
}

const bool kVariantsRegistered = [] {
  for (const Md5BlockVariant& variant : CompiledMd5BlockVariants()) {
    benchmark::RegisterBenchmark((std::string("Md5Blocks/") + variant.name + "/8KiB").c_str(),
                                 Md5BlocksVariant, variant.blocks);
  }
  return true;
}();

}  // namespace
}  // namespace velmora::bench
