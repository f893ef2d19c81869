// The worker pool under the walk engine: worker threads over independent
// items (slices of a walk, whole checks), whose results the calling thread
// takes in item order, so that what a run prints does not depend on how many
// workers it had or which of them finished first.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "walk/progress_count.h"

namespace velmora {

// One worker's count of what it has done, on a cache line of its own: the
// worker adds to it after every batch and the calling thread reads it on
// every tick; next to another worker's count the line would bounce between
// their caches on every batch.
class alignas(64) WorkerProgress {
 public:
  // Only the owning worker adds, so a load and a store need no locked add.
  void Add(uint64_t values, uint64_t costPerValue) {
    values_.store(values_.load(std::memory_order_relaxed) + values, std::memory_order_relaxed);
    work_.store(work_.load(std::memory_order_relaxed) + values * costPerValue, std::memory_order_relaxed);
  }
  uint64_t Values() const { return values_.load(std::memory_order_relaxed); }
  uint64_t Work() const { return work_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint64_t> values_{0};
  std::atomic<uint64_t> work_{0};
};

// What a worker's `run` is handed with its item.
struct PoolWorker {
  unsigned index;  // below PoolWorkers(work)
  const std::atomic<bool>& stop;
  WorkerProgress& progress;
  bool Stopped() const { return stop.load(std::memory_order_relaxed); }
};

struct PoolWork {
  size_t items = 0;
  unsigned workers = 1;  // clamped by PoolWorkers
  // Each item's expected cost; the heaviest are handed out first, so that a
  // costly slice at the end of the walk order does not run alone while the
  // other workers idle. Empty: handed out in item order. The merge is in
  // item order either way.
  std::vector<uint64_t> weights;
  // On a worker thread, under the checks' float words. Returns false when it
  // saw the stop and left the item unfinished; it polls the stop once per
  // batch, so that a stop takes effect at once, and adds each batch to its
  // progress.
  std::function<bool(size_t item, const PoolWorker& worker)> run;
  // On the calling thread, for items 0, 1, 2, ... in turn, each as soon as it
  // and every item before it are finished.
  std::function<void(size_t item)> merge;
  // On the calling thread, about every `tickMilliseconds` while the work
  // goes on: the question whether to stop (an interrupt, a closed output),
  // and the progress, the workers' counts added up against these totals; a
  // last time with everything done once every item is merged.
  std::function<bool()> shouldStop;
  std::function<void(const ProgressCount&)> progress;
  uint64_t totalValues = 0;
  uint64_t totalWork = 0;
  unsigned tickMilliseconds = 100;
  // Hand-out in item order only (no weights): a worker starts an item only
  // while it is fewer than `window` items past the last one merged, so that
  // what finished items hold until their merge is bounded by `window` items'
  // worth, however far one slow item falls behind. 0: no such bound.
  size_t window = 0;
  // On the calling thread after every merge: true when the items after it
  // are not wanted (a list that has all its rows). The run then ends as
  // done, the rest unmerged.
  std::function<bool()> satisfied;
  // Starts one worker thread; throws std::system_error when the system
  // refuses it. Empty: std::thread. Tests refuse threads through it.
  std::function<std::thread(std::function<void()>)> startThread;
};

// Not even one worker thread could be started (a process limit, RLIMIT_NPROC
// on Linux): "cannot start a worker thread: Resource temporarily unavailable".
class NoWorkerThread : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The workers a run starts: as asked, at least one, at most one per item.
unsigned PoolWorkers(const PoolWork& work);

enum class PoolEnd { kDone, kStopped };

// Returns once every item is merged (kDone), or once a stop was asked for and
// every worker has left (kStopped: the items merged so far are a prefix, the
// rest is discarded). An exception from `run` stops the others and is thrown
// again here, after every thread has been joined; so is one from `merge`.
// Fewer threads than asked for (the system refused the rest) do all the
// work: the merge is in item order whoever walks an item, so the outcome is
// the same and only slower. Throws NoWorkerThread, before anything is run or
// merged, when not even one can be started.
PoolEnd RunPool(const PoolWork& work);

}  // namespace velmora
