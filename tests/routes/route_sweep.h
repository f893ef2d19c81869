// Sweeps a kind's whole range through several routes value by value, on all
// cores, and compares every route with the first one bit for bit. No digest:
// a sweep says where two routes part, not only that they do.
//
// The walk is velmora's own, the walk engine's: its slices, its batches (of
// 2048, a short batch's tail left as input) and its workers under the float
// words of a check. So a sweep that agrees means the two routes' checksums
// agree too, and no second walker can cut the range otherwise.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/catalogue.h"
#include "routes/formula.h"
#include "walk/batch_fill.h"
#include "walk/range_walk.h"
#include "walk/walk_engine.h"

namespace velmora::test {

struct SweepRoute {
  std::string label;
  FormulaFn formula;
};

// What one route did against the first: how many inputs differ, and the
// first of them in walk order.
struct SweepOutcome {
  uint64_t differing = 0;
  uint64_t firstIndex = std::numeric_limits<uint64_t>::max();  // position in the walk
  uint32_t input = 0;
  uint32_t expected = 0;  // the first route's result
  uint32_t actual = 0;
};

struct SweepResult {
  uint64_t values = 0;
  std::vector<SweepOutcome> outcomes;  // one per route after the first
};

// The engine walks the first route; each batch's other routes run here, on
// the worker, over the same inputs filled again (the engine's batch holds the
// first route's results in place of them).
class SweepConsumer final : public WalkConsumer {
 public:
  SweepConsumer(const std::vector<SweepRoute>& routes, std::span<const WalkItem> items, const CheckRange& range)
      : routes_(routes), items_(items), range_(range), perSlice_(items.size()) {
    result.outcomes.resize(routes.size() - 1);
  }

  void Begin(size_t item) override {
    perSlice_[item].outcomes.assign(routes_.size() - 1, {});
    perSlice_[item].other = std::make_unique<Batch>();
  }
  void Take(size_t item, const WalkBatch& batch) override {
    Slice& slice = perSlice_[item];
    const size_t bytes = static_cast<size_t>(batch.h) * 4;
    for (size_t r = 1; r < routes_.size(); ++r) {
      FillBatch(slice.other->words, SliceBits(batch.exponent, batch.sign), batch.done, batch.h);
      routes_[r].formula(slice.other->words, batch.h, slice.other->ones);
      if (std::memcmp(batch.a, slice.other->words, bytes) != 0) Count(slice.outcomes[r - 1], batch, *slice.other);
    }
  }
  void Finish(size_t item) override { perSlice_[item].other.reset(); }
  // In walk order: the first differing input of a route is in the first
  // slice that has one.
  void Merge(size_t item) override {
    for (size_t r = 0; r < result.outcomes.size(); ++r) {
      SweepOutcome o = perSlice_[item].outcomes[r];
      SweepOutcome& total = result.outcomes[r];
      if (o.differing == 0) continue;
      o.firstIndex += result.values;
      if (total.differing == 0) {
        total = o;
      } else {
        total.differing += o.differing;
      }
    }
    result.values += ItemValues(range_, items_[item].scope);
  }

  SweepResult result;

 private:
  struct alignas(16) Batch {
    uint32_t words[BatchSize];
    float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  };
  struct Slice {
    std::vector<SweepOutcome> outcomes;  // the first's position counted in its slice
    std::unique_ptr<Batch> other;
  };

  static void Count(SweepOutcome& o, const WalkBatch& batch, const Batch& other) {
    for (uint32_t l = 0; l < batch.h; ++l) {
      if (batch.a[l] == other.words[l]) continue;
      if (o.differing++ == 0) o = {1, uint64_t{batch.done} + l, batch.Input(l), batch.a[l], other.words[l]};
    }
  }

  const std::vector<SweepRoute>& routes_;
  std::span<const WalkItem> items_;
  CheckRange range_;
  std::vector<Slice> perSlice_;  // by item, each written by its worker alone
};

// Runs `routes` over `range` (a catalogue range; the walk cuts it as the
// runner does) on `threads` workers (0: one per processor), each under the
// words of a check.
inline SweepResult Sweep(const CheckRange& range, const std::vector<SweepRoute>& routes, unsigned threads = 0) {
  const WalkJob job{range, {routes.front().formula}};
  const std::vector<WalkItem> items = SlicesOf({&job, 1});
  SweepConsumer consumer(routes, items, range);
  WalkRun run;
  run.workers = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
  // In walk order: the slices cost alike (a short last one aside), and the
  // merge can take each as soon as it is done.
  run.longestFirst = false;
  RunWalk({&job, 1}, items, consumer, run);
  return consumer.result;
}

}  // namespace velmora::test
