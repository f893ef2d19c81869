// The tests' own walks on the walk engine against plain single-threaded
// loops over the same inputs: the route sweep's counts and first differences
// over small ranges for any number of workers, and the estimates' walk of
// every 32-bit input in numeric order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "a64/numeric_order.h"
#include "routes/route_sweep.h"
#include "support/test_walk.h"
#include "walk/walk_engine.h"

namespace velmora::test {
namespace {

using locate::testing::ForEachInput;
using locate::testing::IdentityFormula;
using locate::testing::kOneSliceRange;
using locate::testing::kTestRange;
using locate::testing::Perturbed;
using locate::testing::PerturbingFormula;

// Makes positive every negative slot whose mantissa ends in 0xFF, the tail
// of a short batch included: its first difference is past the first slice.
uint32_t SignFlipped(uint32_t x) { return (x >> 31) != 0 && (x & 0xFFu) == 0xFFu ? x ^ 0x80000000u : x; }
void SignFlippingFormula(uint32_t* slots, uint32_t h, const float*) {
  for (uint32_t l = 0; l < h; ++l) slots[l] = SignFlipped(slots[l]);
}

// The sweep of {identity, perturbing, identity, sign flipping} as a plain
// loop would count it: position by position in walk order.
SweepResult PlainSweep(const CheckRange& range) {
  SweepResult result;
  result.outcomes.resize(3);
  ForEachInput(range, [&](uint32_t input, bool transformed) {
    const uint32_t actual[3] = {transformed ? Perturbed(input) : input, input, SignFlipped(input)};
    for (size_t r = 0; r < 3; ++r) {
      SweepOutcome& o = result.outcomes[r];
      if (actual[r] != input && o.differing++ == 0) o = {1, result.values, input, input, actual[r]};
    }
    ++result.values;
  });
  return result;
}

TEST(TestWalks, ASweepCountsWhatAPlainLoopCountsOnAnyNumberOfWorkers) {
  const std::vector<SweepRoute> routes = {{"identity", IdentityFormula},
                                          {"perturbing", PerturbingFormula},
                                          {"identity again", IdentityFormula},
                                          {"sign flipping", SignFlippingFormula}};
  const CheckRange ranges[] = {kTestRange, kOneSliceRange, {200, 201, 1, 2048 * 3, 2048}};
  for (const CheckRange& range : ranges) {
    const SweepResult expected = PlainSweep(range);
    ASSERT_GT(expected.outcomes[0].differing, 0u);
    for (unsigned workers : {1u, 3u, 8u}) {
      SCOPED_TRACE(::testing::Message() << "exponents " << range.FirstExponent << ".." << range.LastExponent
                                      << ", workers " << workers);
      const SweepResult got = Sweep(range, routes, workers);
      EXPECT_EQ(got.values, expected.values);
      ASSERT_EQ(got.outcomes.size(), 3u);
      for (size_t r = 0; r < 3; ++r) {
        const SweepOutcome& g = got.outcomes[r];
        const SweepOutcome& e = expected.outcomes[r];
        EXPECT_EQ(g.differing, e.differing) << routes[r + 1].label;
        if (e.differing == 0) continue;
        EXPECT_EQ(g.firstIndex, e.firstIndex) << routes[r + 1].label;
        EXPECT_EQ(g.input, e.input) << routes[r + 1].label;
        EXPECT_EQ(g.expected, e.expected) << routes[r + 1].label;
        EXPECT_EQ(g.actual, e.actual) << routes[r + 1].label;
      }
    }
  }
}

uint32_t Same(uint32_t x) { return x; }

// Each slot must hold its position in the walk, counted here as a plain
// loop counts it: 2^24 per exponent, 2^23 per sign, then the mantissa.
class PositionCheck final : public WalkConsumer {
 public:
  void Take(size_t, const WalkBatch& batch) override {
    const uint32_t start = (batch.exponent << 24) + (batch.sign << 23) + batch.done;
    for (uint32_t l = 0; l < batch.h; ++l) wrong += batch.a[l] != start + l;
    seen += batch.h;
  }
  void Merge(size_t) override {}
  uint64_t wrong = 0;
  uint64_t seen = 0;
};

TEST(TestWalks, TheEstimatesWalkStandsForEveryInputInNumericOrder) {
  const WalkJob job{kEveryInput, {InNumericOrder<Same>}};
  std::vector<WalkItem> items;
  for (uint32_t exponent : {0u, 1u, 127u, 254u, 255u})
    for (uint32_t sign : {0u, 1u}) items.push_back({0, WalkScope::Slice(exponent, sign)});
  PositionCheck check;
  WalkRun run;
  run.workers = 1;
  RunWalk({&job, 1}, items, check, run);
  EXPECT_EQ(check.seen, items.size() * (uint64_t{1} << 23));
  EXPECT_EQ(check.wrong, 0u);
  EXPECT_EQ(WalkedValues(WalkedRange(kEveryInput)), uint64_t{1} << 32);
}

}  // namespace
}  // namespace velmora::test
