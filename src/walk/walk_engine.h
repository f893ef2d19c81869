// The one engine that walks a kind's range through its route, or through two
// routes side by side, in velmora's order (range_walk.h), and hands each
// batch, its results in place, to a consumer.
//
// Two ways in, one walk:
//   - WalkRoutes, inline, on the calling thread: velmora's own check. It
//     adds nothing per value to the fill, the route and what the consumer
//     does; per batch, one test of the stop.
//   - RunWalk, the items of a walk (slices, or batches of one) on the worker
//     pool: every consumer of velmora-locate and the tests' sweeps. The
//     workers take the costliest items first; the calling thread merges them
//     in walk order, so that the outcome does not depend on the number of
//     workers.
//   - RunWholeWalks, whole jobs on the pool, each walked through WalkRoutes
//     by its consumer: velmora's own check run once per kind (sums).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "catalogue/catalogue.h"
#include "routes/formula.h"
#include "walk/batch_source.h"
#include "walk/batch_fill.h"
#include "walk/progress_count.h"
#include "walk/range_walk.h"
#include "walk/work_pool.h"

namespace velmora {

// The route, or the two routes, of a walk. A second route gets a copy of the
// same inputs in a batch of its own.
// Either route may be a source of results instead (a program kind), which
// then stands in for the formula.
struct WalkRoutesOf {
  FormulaFn a;
  FormulaFn b = nullptr;
  BatchSource* sourceA = nullptr;
  BatchSource* sourceB = nullptr;
  bool HasA() const { return a != nullptr || sourceA != nullptr; }
  bool HasB() const { return b != nullptr || sourceB != nullptr; }
};

// Where the routes work: `a` (and `b` with a second route) hold BatchSize
// slots, `ones` four singles 1.0; all 16-byte aligned (the packed routes
// load and store with MOVAPS).
struct WalkBuffers {
  uint32_t* a;
  uint32_t* b;
  const float* ones;
};

// One batch as the consumer gets it, the routes' results in place.
struct WalkBatch {
  uint32_t exponent;
  uint32_t sign;
  uint32_t index;  // in its slice, from 0
  uint32_t done;   // the slice's mantissas before this batch
  uint32_t h;
  uint32_t* a;  // the first route's results
  uint32_t* b;  // the second route's; nullptr with one route
  // A source's 8-byte results in place of `a`'s (BatchSource::WideResults).
  const unsigned char* wideA = nullptr;
  // The first route's results as the bytes a digest takes.
  const void* ResultsA() const { return wideA != nullptr ? static_cast<const void*>(wideA) : a; }
  size_t ResultBytesA() const { return static_cast<size_t>(h) * (wideA != nullptr ? 8 : 4); }
  uint32_t Input(uint32_t slot) const { return InputBits(SliceBits(exponent, sign), done + slot); }
};

// A part of a walked range: the whole of it, or one slice, or a run of
// batches of one slice.
struct WalkScope {
  static constexpr uint32_t kAllBatches = 0xFFFFFFFFu;
  bool whole = true;
  uint32_t exponent = 0;
  uint32_t sign = 0;
  uint32_t firstBatch = 0;
  uint32_t batches = kAllBatches;

  static WalkScope Whole() { return {}; }
  static WalkScope Slice(uint32_t exponent, uint32_t sign, uint32_t firstBatch = 0, uint32_t batches = kAllBatches) {
    return {false, exponent, sign, firstBatch, batches};
  }
};

// How a walk on a worker is stopped and counted: the stop is polled before
// every batch, and each batch is added to the progress at `cost` per value.
struct WalkControl {
  const std::atomic<bool>* stop = nullptr;
  WorkerProgress* progress = nullptr;
  uint64_t cost = 1;
  unsigned worker = 0;  // the pool's worker that walks, for a BatchSource
};

// Timing the route call alone: velmora's pure time. around(call) must call
// call() once.
struct UntimedRoutes {
  template <class Call>
  void operator()(Call&& call) const {
    call();
  }
};

// The part of `walked` that `scope` walks, and whether a batch of it is in
// the scope.
inline CheckRange ScopedPart(const CheckRange& walked, const WalkScope& scope) {
  CheckRange part = walked;
  if (!scope.whole) {
    part.FirstExponent = part.LastExponent = scope.exponent;
    part.LastLimit = SliceValues(walked, scope.exponent);
  }
  return part;
}
inline bool InScope(const WalkScope& scope, uint32_t sign, uint32_t index) {
  return scope.whole || (sign == scope.sign && index >= scope.firstBatch && index - scope.firstBatch < scope.batches);
}
inline bool StopAsked(const WalkControl* control) {
  return control != nullptr && control->stop != nullptr && control->stop->load(std::memory_order_relaxed);
}

// A walk with a source among its routes: up to kBatchesInFlight batches are
// submitted before the oldest is collected, and each is handed to `take` in
// walk order as it is collected. Only the batches' places are kept in
// flight: at collect time the slots are filled again with the same inputs
// (cheaper than a ring of copies), so a formula on the other side gets them
// too and a short batch's tail keeps its input patterns. Whatever is still
// submitted when the walk stops is abandoned.
template <class Take, class Around>
bool WalkThroughSources(const CheckRange& part, const WalkScope& scope, const WalkRoutesOf& routes,
                        const WalkBuffers& buffers, const WalkControl* control, Take& take, Around& around) {
  constexpr unsigned kDepth = BatchSource::kBatchesInFlight;
  struct Place {
    uint32_t exponent, sign, done, h;
  };
  Place ring[kDepth];
  unsigned oldest = 0, flying = 0;
  const unsigned worker = control != nullptr ? control->worker : 0;
  const bool two = routes.HasB();
  struct Abandoned {  // on every early way out, exceptions included
    const WalkRoutesOf& routes;
    unsigned worker;
    const unsigned& flying;
    ~Abandoned() {
      if (flying == 0) return;
      if (routes.sourceA != nullptr) routes.sourceA->Abandon(worker);
      if (routes.sourceB != nullptr) routes.sourceB->Abandon(worker);
    }
  } abandoned{routes, worker, flying};
  auto deliver = [&] {
    const Place p = ring[oldest];
    oldest = (oldest + 1) % kDepth;
    --flying;
    FillBatch(buffers.a, SliceBits(p.exponent, p.sign), p.done, p.h);
    if (two) std::memcpy(buffers.b, buffers.a, static_cast<size_t>(p.h) * 4);
    around([&] {
      if (routes.sourceA != nullptr)
        routes.sourceA->Collect(buffers.a, p.h, worker);
      else
        routes.a(buffers.a, p.h, buffers.ones);
    });
    if (routes.sourceB != nullptr)
      routes.sourceB->Collect(buffers.b, p.h, worker);
    else if (routes.b != nullptr)
      routes.b(buffers.b, p.h, buffers.ones);
    const unsigned char* wide = routes.sourceA != nullptr ? routes.sourceA->WideResults(worker) : nullptr;
    if (!take(WalkBatch{p.exponent, p.sign, p.done / BatchSize, p.done, p.h, buffers.a, two ? buffers.b : nullptr, wide}))
      return false;
    if (control != nullptr && control->progress != nullptr) control->progress->Add(p.h, control->cost);
    return true;
  };
  const bool whole = WalkBatches(part, [&](uint32_t exponent, uint32_t sign, uint32_t done, uint32_t h) {
    if (!InScope(scope, sign, done / BatchSize)) return true;
    if (StopAsked(control)) return false;
    FillBatch(buffers.a, SliceBits(exponent, sign), done, h);
    if (routes.sourceA != nullptr) routes.sourceA->Submit(buffers.a, h, worker);
    if (routes.sourceB != nullptr) routes.sourceB->Submit(buffers.a, h, worker);
    ring[(oldest + flying) % kDepth] = {exponent, sign, done, h};
    return ++flying < kDepth || deliver();
  });
  if (!whole) return false;
  while (flying > 0)
    if (StopAsked(control) || !deliver()) return false;
  return true;
}

// Walks the batches of `scope` in `walked` (a WalkedRange): fills each with
// its inputs, runs the routes (the first route's call inside `around`), and
// calls take(const WalkBatch&), which returns false to stop. Returns false
// when the walk was stopped (by take or by the control's stop) before its
// end.
template <class Take, class Around = UntimedRoutes>
bool WalkRoutes(const CheckRange& walked, const WalkScope& scope, const WalkRoutesOf& routes,
                const WalkBuffers& buffers, const WalkControl* control, Take&& take, Around&& around = {}) {
  const CheckRange part = ScopedPart(walked, scope);
  if (routes.sourceA != nullptr || routes.sourceB != nullptr)
    return WalkThroughSources(part, scope, routes, buffers, control, take, around);
  return WalkBatches(part, [&](uint32_t exponent, uint32_t sign, uint32_t done, uint32_t h) {
    const uint32_t index = done / BatchSize;
    if (!InScope(scope, sign, index)) return true;
    if (StopAsked(control)) return false;
    FillBatch(buffers.a, SliceBits(exponent, sign), done, h);
    const bool two = routes.b != nullptr;
    if (two) std::memcpy(buffers.b, buffers.a, static_cast<size_t>(h) * 4);
    around([&] { routes.a(buffers.a, h, buffers.ones); });
    if (two) routes.b(buffers.b, h, buffers.ones);
    if (!take(WalkBatch{exponent, sign, index, done, h, buffers.a, two ? buffers.b : nullptr, nullptr}))
      return false;
    if (control != nullptr && control->progress != nullptr) control->progress->Add(h, control->cost);
    return true;
  });
}

// One kind's walk on the pool.
struct WalkJob {
  CheckRange range;  // as the catalogue has it; the engine applies WalkedRange
  WalkRoutesOf routes;
  uint64_t cost = 1;  // of a value (kind_cost.h), for the progress and the hand-out order
};

struct WalkItem {
  size_t job;
  // One slice, or batches of one; whole only for a walk that cannot be cut
  // (one digest of the whole range), which one worker then walks alone.
  WalkScope scope;
};

// Every slice of every job, in walk order: the jobs in turn, then exponent,
// then sign.
std::vector<WalkItem> SlicesOf(std::span<const WalkJob> jobs);

// The values an item walks (its job's range given as the catalogue has it).
uint64_t ItemValues(const CheckRange& range, const WalkScope& scope);

// What RunWalk hands its batches to. Begin, Take and Finish run on the
// worker that walks the item, Merge on the calling thread, items in order.
// Take may throw (a file that cannot be written): the walk stops and
// RunWalk throws it again.
class WalkConsumer {
 public:
  virtual void Begin(size_t /*item*/) {}
  virtual void Take(size_t item, const WalkBatch& batch) = 0;
  virtual void Finish(size_t /*item*/) {}
  virtual void Merge(size_t item) = 0;

 protected:
  ~WalkConsumer() = default;
};

struct WalkRun {
  unsigned workers = 1;
  // Costliest first (the default) or in walk order: a consumer that times
  // its items wants them one after another as listed.
  bool longestFirst = true;
  // With longestFirst false: items that wait for their merge are at most
  // this many (PoolWork::window); 0: any number.
  size_t window = 0;
  // After every merge: the rest is not wanted (PoolWork::satisfied).
  std::function<bool()> satisfied;
  std::function<bool()> shouldStop;
  std::function<void(const ProgressCount&)> progress;
};

// Walks every item; returns true when all were walked and merged, false when
// stopped (what was merged is then a prefix of the items).
bool RunWalk(std::span<const WalkJob> jobs, std::span<const WalkItem> items, WalkConsumer& consumer,
             const WalkRun& run);

// A job that its consumer walks whole by itself on a worker, with blocks and
// timing of its own (velmora's check, RunCheck, for sums): it calls
// WalkRoutes over the job's range with the control it is handed, so that the
// stop and the progress reach it batch by batch. Walk runs on the worker,
// Merge on the calling thread, jobs in order.
class WholeWalker {
 public:
  // False when the control's stop ended the walk before its end.
  virtual bool Walk(size_t job, const WalkControl& control) = 0;
  virtual void Merge(size_t job) = 0;

 protected:
  ~WholeWalker() = default;
};

// One item per job, each walked whole by `walker`; a job without a first
// route walks nothing and weighs nothing. Returns as RunWalk does.
bool RunWholeWalks(std::span<const WalkJob> jobs, WholeWalker& walker, const WalkRun& run);

}  // namespace velmora
