// What every engine of velmora-locate is run with on the worker pool: how
// many workers, how to weigh the values, when to stop and where progress
// goes. Each engine's run adds only what is its own.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "walk/progress_count.h"
#include "walk/walk_engine.h"

namespace velmora::locate {

struct EngineRun {
  unsigned workers = 1;
  std::vector<uint64_t> costs;  // per job, of a value (kind_cost.h); empty: as CostsToWalkBy decides
  bool weighProgress = false;   // the progress line weighs each value by its kind's measured cost
  std::function<bool()> shouldStop;
  std::function<void(const ProgressCount&)> progress;
};

// The walk engine's part of it, for an engine that walks in the costliest-
// first order.
inline WalkRun WalkRunOf(const EngineRun& run) {
  WalkRun walk;
  walk.workers = run.workers;
  walk.shouldStop = run.shouldStop;
  walk.progress = run.progress;
  return walk;
}

}  // namespace velmora::locate
