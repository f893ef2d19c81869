#include "walk/walk_engine.h"

#include <memory>

namespace velmora {
namespace {

// A worker's batches and ones block, made on first use by the worker that
// owns them, a cache line apart from any other worker's.
struct alignas(64) WorkerBuffers {
  alignas(16) uint32_t a[BatchSize];
  alignas(16) uint32_t b[BatchSize];
  alignas(16) float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The pool's work for items of these values (each weighed by its job's cost
// per value), with the run's settings; run and merge are the caller's.
PoolWork PoolWorkOf(std::span<const WalkJob> jobs, std::span<const WalkItem> items, const WalkRun& run,
                    const std::function<uint64_t(const WalkItem&)>& values) {
  PoolWork work;
  work.items = items.size();
  work.workers = run.workers;
  for (const WalkItem& item : items) {
    const uint64_t count = values(item);
    work.totalValues += count;
    work.totalWork += count * jobs[item.job].cost;
    if (run.longestFirst) work.weights.push_back(count * jobs[item.job].cost);
  }
  work.window = run.window;
  work.satisfied = run.satisfied;
  work.shouldStop = run.shouldStop;
  work.progress = run.progress;
  return work;
}

}  // namespace

std::vector<WalkItem> SlicesOf(std::span<const WalkJob> jobs) {
  std::vector<WalkItem> items;
  for (size_t j = 0; j < jobs.size(); ++j) {
    ForEachSlice(WalkedRange(jobs[j].range),
                 [&](uint32_t exponent, uint32_t sign) { items.push_back({j, WalkScope::Slice(exponent, sign)}); });
  }
  return items;
}

uint64_t ItemValues(const CheckRange& range, const WalkScope& scope) {
  const CheckRange walked = WalkedRange(range);
  if (scope.whole) return WalkedValues(walked);
  const uint32_t batches = SliceBatches(walked, scope.exponent);
  if (scope.firstBatch >= batches) return 0;
  const uint32_t last = batches - scope.firstBatch <= scope.batches ? batches : scope.firstBatch + scope.batches;
  return static_cast<uint64_t>(last - scope.firstBatch - 1) * BatchSize +
         BatchLength(walked, scope.exponent, last - 1);
}

bool RunWalk(std::span<const WalkJob> jobs, std::span<const WalkItem> items, WalkConsumer& consumer,
             const WalkRun& run) {
  std::vector<CheckRange> walked;
  for (const WalkJob& job : jobs) walked.push_back(WalkedRange(job.range));

  PoolWork work = PoolWorkOf(jobs, items, run, [&](const WalkItem& item) {
    return ItemValues(jobs[item.job].range, item.scope);
  });
  std::vector<std::unique_ptr<WorkerBuffers>> buffers(PoolWorkers(work));

  work.run = [&](size_t i, const PoolWorker& worker) {
    std::unique_ptr<WorkerBuffers>& mine = buffers[worker.index];
    if (!mine) mine = std::make_unique<WorkerBuffers>();
    const WalkItem& item = items[i];
    const WalkJob& job = jobs[item.job];
    const WalkControl control{&worker.stop, &worker.progress, job.cost, worker.index};
    consumer.Begin(i);
    const bool all = WalkRoutes(walked[item.job], item.scope, job.routes, {mine->a, mine->b, mine->ones}, &control,
                                [&](const WalkBatch& batch) {
                                  consumer.Take(i, batch);
                                  return true;
                                });
    if (all) consumer.Finish(i);
    return all;
  };
  work.merge = [&](size_t i) { consumer.Merge(i); };
  return RunPool(work) == PoolEnd::kDone;
}

bool RunWholeWalks(std::span<const WalkJob> jobs, WholeWalker& walker, const WalkRun& run) {
  std::vector<WalkItem> items;
  for (size_t j = 0; j < jobs.size(); ++j) items.push_back({j, WalkScope::Whole()});
  PoolWork work = PoolWorkOf(jobs, items, run, [&](const WalkItem& item) {
    const WalkJob& job = jobs[item.job];
    return !job.routes.HasA() ? uint64_t{0} : ItemValues(job.range, item.scope);
  });
  work.run = [&](size_t job, const PoolWorker& worker) {
    return walker.Walk(job, WalkControl{&worker.stop, &worker.progress, jobs[job].cost, worker.index});
  };
  work.merge = [&](size_t job) { walker.Merge(job); };
  return RunPool(work) == PoolEnd::kDone;
}

}  // namespace velmora
