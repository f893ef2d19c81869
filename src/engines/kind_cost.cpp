#include "engines/kind_cost.h"

#include <chrono>
#include <cstring>

#include "digest/md5.h"
#include "walk/range_walk.h"
#include "walk/walk_engine.h"

namespace velmora::locate {
namespace {

constexpr uint32_t kSamples = 4;
constexpr int kRepeats = 3;  // the least of them: a sample the scheduler cut is not the cost

// What the compare and the digest give, kept so that neither is optimised away.
volatile uint32_t differing_ = 0;

// Each item is one sample batch, timed from before its fill to after what
// the engine's consumer does with it; the items run one after another on one
// worker, in order.
class SampleTimes final : public WalkConsumer {
 public:
  SampleTimes(std::span<const CostedRoutes> routes, std::span<const WalkItem> items)
      : routes_(routes), items_(items), seconds_(items.size()), values_(items.size()) {}

  void Begin(size_t) override { start_ = std::chrono::steady_clock::now(); }
  void Take(size_t item, const WalkBatch& batch) override {
    const CostedRoutes& routes = routes_[items_[item].job];
    const size_t bytes = static_cast<size_t>(batch.h) * 4;
    if (batch.b != nullptr) seen_ += std::memcmp(batch.a, batch.b, bytes) != 0;
    if (routes.digest) {
      Md5Context context;
      Md5Init(context);
      Md5Update(context, batch.a, bytes);
      seen_ += Md5Final(context)[0];
    }
    values_[item] = batch.h;
  }
  void Finish(size_t item) override {
    seconds_[item] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  void Merge(size_t) override {}

  // Picoseconds per value of each route: the least of the repeats of each
  // sample, added up over the samples.
  std::vector<uint64_t> Costs() const {
    std::vector<double> seconds(routes_.size(), 0.0);
    std::vector<uint64_t> values(routes_.size(), 0);
    for (size_t i = 0; i < items_.size(); i += kRepeats) {
      double best = seconds_[i];
      for (int r = 1; r < kRepeats; ++r) best = seconds_[i + r] < best ? seconds_[i + r] : best;
      seconds[items_[i].job] += best;
      values[items_[i].job] += values_[i];
    }
    differing_ = seen_;
    std::vector<uint64_t> costs;
    for (size_t j = 0; j < routes_.size(); ++j) {
      const double picoseconds = values[j] == 0 ? 1.0 : seconds[j] * 1e12 / static_cast<double>(values[j]);
      costs.push_back(picoseconds < 1.0 ? 1 : static_cast<uint64_t>(picoseconds));
    }
    return costs;
  }

 private:
  std::span<const CostedRoutes> routes_;
  std::span<const WalkItem> items_;
  std::vector<double> seconds_;
  std::vector<uint64_t> values_;
  std::chrono::steady_clock::time_point start_;
  uint32_t seen_ = 0;
};

}  // namespace

std::vector<uint64_t> MeasureCosts(std::span<const CostedRoutes> routes) {
  if (routes.empty()) return {};
  std::vector<WalkJob> jobs;
  std::vector<WalkItem> items;
  for (size_t j = 0; j < routes.size(); ++j) {
    jobs.push_back({routes[j].range, {routes[j].a, routes[j].b}});
    // The first batch of the + slice of exponents spread over the range: a
    // route's time can depend on the exponent.
    const CheckRange walked = WalkedRange(routes[j].range);
    const uint32_t span = walked.LastExponent - walked.FirstExponent;
    for (uint32_t i = 0; i < kSamples; ++i)
      for (int r = 0; r < kRepeats; ++r)
        items.push_back({j, WalkScope::Slice(walked.FirstExponent + span * i / (kSamples - 1), 0, 0, 1)});
  }
  SampleTimes times(routes, items);
  WalkRun run;
  run.longestFirst = false;
  RunWalk(jobs, items, times, run);
  return times.Costs();
}

std::vector<uint64_t> CostsToWalkBy(std::span<const uint64_t> given, std::span<const CostedRoutes> routes,
                                    size_t items, unsigned workers, bool weighProgress) {
  if (!given.empty()) return {given.begin(), given.end()};
  if (!weighProgress && items <= workers) return {};
  return MeasureCosts(routes);
}

}  // namespace velmora::locate
