// sums: whole checks of velmora, one kind per job of the walk engine
// (RunWholeWalks), each written by velmora's own runner (RunCheck) into a
// block of text of its own; the costliest kinds start first, and the blocks
// come back in run-list order. What is made is a model, the blocks in plan
// order; the text and JSON renderers (src/locate) turn it into bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "checks/runner.h"
#include "engines/engine_run.h"
#include "walk/progress_count.h"

namespace velmora::locate {

// One plan's check.
struct SumsBlock {
  // The check's lines exactly as RunCheck wrote them (CR LF line ends, the
  // progress dots included).
  std::string text;
  double seconds = 0.0;  // wall time of the check on its worker
};

struct SumsRun : EngineRun {  // its costs: one per plan
  // On the calling thread, in plan order, as soon as the block and every
  // block before it are done: the text renderer writes each as it comes, so
  // that a stop leaves the finished blocks written.
  std::function<void(size_t item, const SumsBlock& block)> emit;
};

struct SumsResult {
  bool complete = false;
  // In plan order: every plan's when complete, else the finished prefix.
  std::vector<SumsBlock> blocks;
};

// Each plan as RunCheck takes it: a null formula writes velmora's unknown-kind
// line. Needs a calibrated clock (the report line's times).
SumsResult RunSums(std::span<const CheckPlan> plans, const SumsRun& run);

}  // namespace velmora::locate
