// The walk engine against plain loops written from the description of
// velmora's walk (exponent, sign, batches of 2048 from mantissa 0, the last
// one short): the inputs and batches it visits, the items and counts it
// derives over every real range, the same results for any number of
// workers, the hand-out order, and a stop of every consumer, which leaves
// the walk incomplete without an exception.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "checks/runner.h"
#include "engines/diff_engine.h"
#include "engines/fingerprint_engine.h"
#include "support/test_walk.h"
#include "output/console.h"
#include "walk/walk_engine.h"
#include "walk/work_pool.h"

namespace velmora::locate {
namespace {

using testing::ForEachInput;
using testing::IdentityFormula;
using testing::kOneSliceRange;
using testing::kTestRange;
using testing::Perturbed;
using testing::PerturbingFormula;

// exponent, sign, first mantissa, length
using PlainBatch = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;

std::vector<PlainBatch> PlainBatches(const CheckRange& range) {
  std::vector<PlainBatch> batches;
  const uint32_t mantissas = range.MantissaCount & ~15u;
  const uint32_t lastLimit = range.LastLimit == 0 ? mantissas : range.LastLimit;
  for (uint32_t e = range.FirstExponent; e <= range.LastExponent; ++e) {
    const uint32_t count = e == range.LastExponent ? lastLimit : mantissas;
    for (uint32_t s = 0; s <= range.LastSign; ++s)
      for (uint32_t start = 0; start < count; start += 2048)
        batches.emplace_back(e, s, start, count - start < 2048 ? count - start : 2048);
  }
  return batches;
}

// A batch's inputs and both routes' results, as a consumer saw them.
struct Seen {
  std::vector<PlainBatch> batches;
  std::vector<uint32_t> inputs, a, b;
  void Add(const WalkBatch& batch) {
    batches.emplace_back(batch.exponent, batch.sign, batch.done, batch.h);
    for (uint32_t l = 0; l < batch.h; ++l) {
      inputs.push_back(batch.Input(l));
      a.push_back(batch.a[l]);
      if (batch.b != nullptr) b.push_back(batch.b[l]);
    }
  }
  bool operator==(const Seen&) const = default;
};

Seen Expected(const CheckRange& range) {
  Seen expected;
  expected.batches = PlainBatches(range);
  ForEachInput(range, [&](uint32_t input, bool transformed) {
    expected.inputs.push_back(input);
    expected.a.push_back(input);
    expected.b.push_back(transformed ? Perturbed(input) : input);
  });
  return expected;
}

constexpr CheckRange kSmallRanges[] = {kTestRange, kOneSliceRange, {1, 2, 0, 16, 0}, {200, 201, 1, 2048 * 3, 2048}};

TEST(WalkEngine, OnOneThreadVisitsThePlainLoopsBatchesAndInputs) {
  for (const CheckRange& range : kSmallRanges) {
    SCOPED_TRACE(range.FirstExponent);
    alignas(16) static uint32_t a[BatchSize], b[BatchSize];
    alignas(16) static const float ones[4] = {1, 1, 1, 1};
    Seen seen;
    ASSERT_TRUE(WalkRoutes(WalkedRange(range), WalkScope::Whole(), {IdentityFormula, PerturbingFormula},
                           {a, b, ones}, nullptr, [&](const WalkBatch& batch) {
                             seen.Add(batch);
                             return true;
                           }));
    EXPECT_EQ(seen, Expected(range));
  }
}

// A source that answers late, as a program kind does: it keeps each
// submitted batch's inputs and computes its answer from them at collect
// time, writing every slot, so that a batch collected out of order, or
// given the wrong inputs, shows in the results.
class LateSource final : public BatchSource {
 public:
  explicit LateSource(FormulaFn formula, int throwAt = -1) : formula_(formula), throwAt_(throwAt) {}
  void Submit(const uint32_t* inputs, uint32_t h, unsigned) override {
    queue_.emplace_back(inputs, inputs + h);
    mostInFlight = std::max(mostInFlight, queue_.size());
  }
  void Collect(uint32_t* slots, uint32_t h, unsigned) override {
    if (collected++ == throwAt_) throw std::runtime_error("no answer");
    std::vector<uint32_t> answer = queue_.front();
    queue_.erase(queue_.begin());
    ASSERT_EQ(answer.size(), h);
    formula_(answer.data(), h, nullptr);
    std::copy(answer.begin(), answer.end(), slots);
  }
  void Abandon(unsigned) noexcept override {
    abandoned += queue_.size();
    queue_.clear();
  }
  void Compute(uint32_t*, uint32_t, unsigned) override { ADD_FAILURE() << "a late source is never computed"; }
  size_t InFlight() const { return queue_.size(); }
  size_t mostInFlight = 0, abandoned = 0;
  int collected = 0;

 private:
  FormulaFn formula_;
  int throwAt_;
  std::vector<std::vector<uint32_t>> queue_;
};

// A late source on either side gives what its formula gives there, batch by
// batch in walk order, with more than one batch in flight and none left.
TEST(WalkEngine, ASourceThatAnswersLateGivesItsFormulasBatchesInOrder) {
  for (const CheckRange& range : kSmallRanges)
    for (bool sourceIsA : {true, false}) {
      SCOPED_TRACE(std::to_string(range.FirstExponent) + (sourceIsA ? " source a" : " source b"));
      alignas(16) static uint32_t a[BatchSize], b[BatchSize];
      alignas(16) static const float ones[4] = {1, 1, 1, 1};
      LateSource identity(IdentityFormula), perturbing(PerturbingFormula);
      const WalkRoutesOf routes = sourceIsA ? WalkRoutesOf{nullptr, PerturbingFormula, &identity}
                                            : WalkRoutesOf{IdentityFormula, nullptr, nullptr, &perturbing};
      LateSource& source = sourceIsA ? identity : perturbing;
      Seen seen;
      ASSERT_TRUE(WalkRoutes(WalkedRange(range), WalkScope::Whole(), routes, {a, b, ones}, nullptr,
                             [&](const WalkBatch& batch) {
                               seen.Add(batch);
                               return true;
                             }));
      EXPECT_EQ(seen, Expected(range));
      EXPECT_EQ(source.mostInFlight, std::min<size_t>(BatchSource::kBatchesInFlight, PlainBatches(range).size()));
      EXPECT_EQ(source.InFlight(), 0u);
      EXPECT_EQ(source.abandoned, 0u);
    }
}

// However a walk with batches in flight ends early (the consumer, the stop,
// the source itself failing), what is still submitted is abandoned.
TEST(WalkEngine, AWalkEndedEarlyAbandonsTheBatchesInFlight) {
  enum class End { kTake, kStop, kThrow };
  for (End end : {End::kTake, End::kStop, End::kThrow}) {
    SCOPED_TRACE(static_cast<int>(end));
    alignas(16) static uint32_t a[BatchSize];
    alignas(16) static const float ones[4] = {1, 1, 1, 1};
    LateSource source(IdentityFormula, end == End::kThrow ? 2 : -1);
    std::atomic<bool> stop{false};
    const WalkControl control{&stop};
    int taken = 0;
    auto walk = [&] {
      return WalkRoutes(WalkedRange(kTestRange), WalkScope::Whole(), {nullptr, nullptr, &source}, {a, nullptr, ones},
                        &control, [&](const WalkBatch&) {
                          if (++taken == 2 && end == End::kStop) stop = true;
                          return !(taken == 2 && end == End::kTake);
                        });
    };
    if (end == End::kThrow)
      EXPECT_THROW(walk(), std::runtime_error);
    else
      EXPECT_FALSE(walk());
    EXPECT_EQ(taken, 2);
    EXPECT_GT(source.abandoned, 0u);
    EXPECT_EQ(source.InFlight(), 0u);
  }
}

// Over every kind's real range, batch by batch (the values themselves would
// take minutes): the slices the pool is given, their counts and lengths.
// Kinds that walk the same range are walked once: the walk sees only the
// range, and the -O0 sanitizer tree spends most of a minute per pass here.
TEST(WalkEngine, ItemsAndCountsOfEveryRealRangeEqualThePlainLoop) {
  std::vector<CheckRange> done;
  for (int k = 0; k < kKindCount; ++k) {
    const auto kind = static_cast<TDeterministicCheckKind>(k);
    SCOPED_TRACE(std::string(KindName(kind)));
    const CheckRange range = Range(kind);
    const auto same = [&](const CheckRange& r) {
      return r.FirstExponent == range.FirstExponent && r.LastExponent == range.LastExponent &&
             r.LastSign == range.LastSign && r.MantissaCount == range.MantissaCount && r.LastLimit == range.LastLimit;
    };
    if (std::any_of(done.begin(), done.end(), same)) continue;
    done.push_back(range);
    const CheckRange walked = WalkedRange(range);
    const std::vector<PlainBatch> plain = PlainBatches(range);

    std::vector<PlainBatch> walkedBatches;
    WalkBatches(walked, [&](uint32_t e, uint32_t s, uint32_t done, uint32_t h) {
      walkedBatches.emplace_back(e, s, done, h);
      return true;
    });
    ASSERT_EQ(walkedBatches, plain);

    const WalkJob job{range, {IdentityFormula}};
    const std::vector<WalkItem> items = SlicesOf({&job, 1});
    uint64_t total = 0;
    size_t next = 0;  // the first plain batch of the item
    for (const WalkItem& item : items) {
      const auto [e, s, start, h] = plain[next];
      ASSERT_EQ(item.scope.exponent, e);
      ASSERT_EQ(item.scope.sign, s);
      ASSERT_EQ(start, 0u);
      size_t end = next;
      uint64_t values = 0;
      while (end < plain.size() && std::get<0>(plain[end]) == e && std::get<1>(plain[end]) == s)
        values += std::get<3>(plain[end++]);
      ASSERT_EQ(SliceBatches(walked, e), end - next);
      ASSERT_EQ(BatchLength(walked, e, static_cast<uint32_t>(end - next - 1)), std::get<3>(plain[end - 1]));
      ASSERT_EQ(ItemValues(range, item.scope), values);
      ASSERT_EQ(ItemValues(range, WalkScope::Slice(e, s, static_cast<uint32_t>(end - next - 1), 1)),
                std::get<3>(plain[end - 1]));
      total += values;
      next = end;
    }
    EXPECT_EQ(next, plain.size());
    EXPECT_EQ(WalkedValues(walked), total);
    EXPECT_EQ(ItemValues(range, WalkScope::Whole()), total);
  }
}

class Recording final : public WalkConsumer {
 public:
  explicit Recording(size_t items) : perItem_(items) {}
  void Take(size_t item, const WalkBatch& batch) override { perItem_[item].Add(batch); }
  void Merge(size_t item) override {
    merged.push_back(item);
    const Seen& s = perItem_[item];
    all.batches.insert(all.batches.end(), s.batches.begin(), s.batches.end());
    all.inputs.insert(all.inputs.end(), s.inputs.begin(), s.inputs.end());
    all.a.insert(all.a.end(), s.a.begin(), s.a.end());
    all.b.insert(all.b.end(), s.b.begin(), s.b.end());
  }
  std::vector<size_t> merged;
  Seen all;

 private:
  std::vector<Seen> perItem_;
};

TEST(WalkEngine, OnThePoolTheSameResultsInWalkOrderForAnyWorkers) {
  const WalkJob jobs[] = {{kTestRange, {IdentityFormula, PerturbingFormula}, 7},
                          {kOneSliceRange, {IdentityFormula, PerturbingFormula}, 1}};
  Seen expected = Expected(kTestRange);
  const Seen second = Expected(kOneSliceRange);
  expected.batches.insert(expected.batches.end(), second.batches.begin(), second.batches.end());
  expected.inputs.insert(expected.inputs.end(), second.inputs.begin(), second.inputs.end());
  expected.a.insert(expected.a.end(), second.a.begin(), second.a.end());
  expected.b.insert(expected.b.end(), second.b.begin(), second.b.end());
  const std::vector<WalkItem> items = SlicesOf(jobs);
  ASSERT_EQ(items.size(), 9u);
  for (unsigned workers : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(workers);
    Recording recording(items.size());
    ProgressCount last;
    WalkRun run;
    run.workers = workers;
    run.progress = [&](const ProgressCount& count) { last = count; };
    ASSERT_TRUE(RunWalk(jobs, items, recording, run));
    EXPECT_EQ(recording.all, expected);
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    EXPECT_EQ(recording.merged, order);
    const uint64_t values = expected.inputs.size();
    EXPECT_EQ(last.values, values);
    EXPECT_EQ(last.totalValues, values);
    EXPECT_EQ(last.totalWork, (values - 1000) * 7 + 1000);  // the one-slice range has 1000 values at cost 1
  }
}

TEST(WorkPool, HandsOutTheHeaviestFirstAndMergesInItemOrder) {
  std::vector<size_t> started, merged;
  PoolWork work;
  work.items = 5;
  work.workers = 1;
  work.weights = {3, 9, 1, 9, 5};
  work.run = [&](size_t item, const PoolWorker&) {
    started.push_back(item);
    return true;
  };
  work.merge = [&](size_t item) { merged.push_back(item); };
  ASSERT_EQ(RunPool(work), PoolEnd::kDone);
  EXPECT_EQ(started, (std::vector<size_t>{1, 3, 4, 0, 2}));  // ties in item order
  EXPECT_EQ(merged, (std::vector<size_t>{0, 1, 2, 3, 4}));
}

TEST(WorkPool, StartsAtLeastOneAndAtMostOneWorkerPerItem) {
  struct Case {
    size_t items;
    unsigned asked;
    unsigned started;
  };
  for (const Case& c : {Case{10, 0, 1}, Case{10, 3, 3}, Case{2, 8, 2}, Case{0, 4, 0}}) {
    PoolWork work;
    work.items = c.items;
    work.workers = c.asked;
    EXPECT_EQ(PoolWorkers(work), c.started) << c.items << " items, " << c.asked << " asked";
  }
}

// Slow enough that a whole walk of the long range would take minutes.
void SlowFormula(uint32_t*, uint32_t, const float*) { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

constexpr CheckRange kLongRange{1, 254, 1, 0x800000, 0};

// The stop the program asks for on its first tick.
bool StopAtOnce() { return true; }

template <class Body>
void ExpectQuickStop(Body&& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(WalkStop, EveryConsumerOfThePoolEndsIncomplete) {
  ExpectQuickStop([] {
    const WalkJob job{kLongRange, {SlowFormula}};
    const std::vector<WalkItem> items = SlicesOf({&job, 1});
    Recording recording(items.size());
    WalkRun run;
    run.workers = 3;
    run.shouldStop = StopAtOnce;
    EXPECT_FALSE(RunWalk({&job, 1}, items, recording, run));
    EXPECT_LT(recording.merged.size(), items.size());
  });
  ExpectQuickStop([] {
    const DiffJob job{kLongRange, SlowFormula, IdentityFormula, ResultType::kSingle, std::nullopt};
    DiffRun run;
    run.workers = 3;
    run.shouldStop = StopAtOnce;
    EXPECT_FALSE(RunDiffs({&job, 1}, run).complete);
  });
  ExpectQuickStop([] {
    const FingerprintJob job{kLongRange, SlowFormula};
    FingerprintRun run;
    run.workers = 3;
    run.shouldStop = StopAtOnce;
    EXPECT_FALSE(RunFingerprints({&job, 1}, run).complete);
  });
}

class TextSink final : public OutputSink {
 public:
  bool WriteBytes(const char* data, size_t n) override {
    text.append(data, n);
    return true;
  }
  std::string ErrorText() const override { return {}; }
  std::string text;
};

// velmora's check on a worker: a stop before a batch leaves it at once,
// by its return value, its block without a report line.
TEST(WalkStop, RunCheckReturnsWhenStoppedAndCountsWhatItWalked) {
  const CheckPlan plan{"dck_test", u"test", kLongRange, IdentityFormula, &SystemAllocator()};
  for (uint64_t stopAfter : {uint64_t{0}, uint64_t{3}}) {
    SCOPED_TRACE(stopAfter);
    std::atomic<bool> stop{stopAfter == 0};
    WorkerProgress progress;
    uint64_t batches = 0;
    // The formula asks for the stop after `stopAfter` batches, as a tick of
    // the calling thread would between two batches.
    static std::atomic<bool>* stopOf = nullptr;
    static uint64_t* batchesOf = nullptr;
    static uint64_t limitOf = 0;
    stopOf = &stop;
    batchesOf = &batches;
    limitOf = stopAfter;
    CheckPlan counting = plan;
    counting.formula = [](uint32_t*, uint32_t, const float*) {
      if (++*batchesOf == limitOf) stopOf->store(true);
    };
    const WalkControl control{&stop, &progress, 5};
    TextSink sink;
    Console console(sink);
    EXPECT_FALSE(RunCheck(console, counting, &control));
    EXPECT_EQ(batches, stopAfter);
    EXPECT_EQ(progress.Values(), stopAfter * BatchSize);
    EXPECT_EQ(progress.Work(), stopAfter * BatchSize * 5);
    EXPECT_EQ(sink.text.find("md5 checksum"), std::string::npos) << sink.text;
  }
}

}  // namespace
}  // namespace velmora::locate
