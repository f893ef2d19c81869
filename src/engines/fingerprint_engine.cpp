#include "engines/fingerprint_engine.h"

#include <cstring>

#include "engines/kind_cost.h"
#include "walk/range_walk.h"
#include "walk/walk_engine.h"

namespace velmora::locate {
namespace {

// What a program kind is costed by: nothing, every value alike.
void NoCost(uint32_t*, uint32_t, const float*) {}

// One MD5 per slice, in the slot of its item; a slot is a cache line apart
// from its neighbours, which other workers are digesting at the same time.
class SliceDigests final : public WalkConsumer {
 public:
  SliceDigests(std::span<const WalkItem> items, FingerprintResult& result)
      : items_(items), slots_(items.size()), result_(result) {}

  void Begin(size_t item) override { Md5Init(slots_[item].context); }
  void Take(size_t item, const WalkBatch& batch) override {
    Md5Update(slots_[item].context, batch.ResultsA(), batch.ResultBytesA());
  }
  void Finish(size_t item) override { slots_[item].digest = Md5Final(slots_[item].context); }
  void Merge(size_t item) override {
    const WalkItem& ref = items_[item];
    result_.kinds[ref.job].slices.push_back({ref.scope.exponent, ref.scope.sign, slots_[item].digest});
  }

 private:
  struct alignas(64) Slot {
    Md5Context context;
    Md5Digest digest{};
  };
  std::span<const WalkItem> items_;
  std::vector<Slot> slots_;
  FingerprintResult& result_;
};

class BatchDigests final : public WalkConsumer {
 public:
  explicit BatchDigests(SliceFingerprint& print) : print_(print) { Md5Init(slice_); }
  void Take(size_t, const WalkBatch& batch) override {
    Md5Update(slice_, batch.ResultsA(), batch.ResultBytesA());
    Md5Context one;
    Md5Init(one);
    Md5Update(one, batch.ResultsA(), batch.ResultBytesA());
    print_.batches.push_back(Md5Final(one));
  }
  void Finish(size_t) override { print_.slice = Md5Final(slice_); }
  void Merge(size_t) override {}

 private:
  SliceFingerprint& print_;
  Md5Context slice_;
};

class BatchCopy final : public WalkConsumer {
 public:
  explicit BatchCopy(BatchValues& values) : values_(values) {}
  void Take(size_t, const WalkBatch& batch) override {
    for (uint32_t l = 0; l < batch.h; ++l) {
      values_.inputs.push_back(batch.Input(l));
      uint64_t result = batch.a[l];
      if (batch.wideA != nullptr) std::memcpy(&result, batch.wideA + 8 * static_cast<size_t>(l), 8);
      values_.results.push_back(result);
    }
  }
  void Merge(size_t) override {}

 private:
  BatchValues& values_;
};

}  // namespace

Md5Digest RootOf(std::span<const Md5Digest> digests) {
  Md5Context context;
  Md5Init(context);
  for (const Md5Digest& d : digests) Md5Update(context, d.data(), d.size());
  return Md5Final(context);
}

FingerprintResult RunFingerprints(std::span<const FingerprintJob> jobs, const FingerprintRun& run) {
  std::vector<WalkJob> walks;
  std::vector<CostedRoutes> routes;
  for (const FingerprintJob& job : jobs) {
    walks.push_back({job.range, {job.formula, nullptr, job.source}});
    // A program kind is not sampled for its cost (sums_engine.cpp says why).
    routes.push_back({job.range, job.source != nullptr ? NoCost : job.formula, nullptr, true});
  }
  const std::vector<WalkItem> items = SlicesOf(walks);
  const std::vector<uint64_t> costs = CostsToWalkBy(run.costs, routes, items.size(), run.workers, run.weighProgress);
  for (size_t j = 0; j < costs.size() && j < walks.size(); ++j) walks[j].cost = costs[j];
  FingerprintResult result;
  result.kinds.resize(jobs.size());
  SliceDigests consumer(items, result);
  result.complete = RunWalk(walks, items, consumer, WalkRunOf(run));
  if (!result.complete) return result;
  for (KindFingerprint& kind : result.kinds) {
    std::vector<Md5Digest> ordered;
    for (const SliceDigest& s : kind.slices) ordered.push_back(s.digest);
    kind.root = RootOf(ordered);
  }
  return result;
}

SliceFingerprint FingerprintSlice(const FingerprintJob& job, uint32_t exponent, uint32_t sign) {
  SliceFingerprint print;
  const WalkJob walk{job.range, {job.formula, nullptr, job.source}};
  const WalkItem item{0, WalkScope::Slice(exponent, sign)};
  BatchDigests consumer(print);
  RunWalk({&walk, 1}, {&item, 1}, consumer, {});
  return print;
}

BatchValues DumpBatch(const FingerprintJob& job, uint32_t exponent, uint32_t sign, uint32_t batch) {
  BatchValues values;
  const WalkJob walk{job.range, {job.formula, nullptr, job.source}};
  const WalkItem item{0, WalkScope::Slice(exponent, sign, batch, 1)};
  BatchCopy consumer(values);
  RunWalk({&walk, 1}, {&item, 1}, consumer, {});
  return values;
}

}  // namespace velmora::locate
