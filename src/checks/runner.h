// The check runner: velmora's check of one kind, a consumer of the walk
// engine: it digests every batch of the range as the route leaves it, times
// the route calls and reports checksum, time and rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "catalogue/catalogue.h"
#include "walk/range_walk.h"
#include "profile/build_target.h"
#include "routes/formula.h"

namespace velmora {

class BatchSource;
class Console;
struct WalkControl;

// Where the runner's two blocks come from. The program uses malloc/free; the
// tests count the calls and make one fail.
struct BlockAllocator {
  void* (*allocate)(size_t bytes);
  void (*release)(void* block);
};
const BlockAllocator& SystemAllocator();

// Everything RunCheck looks up for one kind, so that the tests can run the
// real walk over a small range with a formula of their own.
struct CheckPlan {
  std::string_view name;
  std::u16string_view description;
  CheckRange range;
  FormulaFn formula;  // nullptr: no formula in this build
  const BlockAllocator* allocator;
  BatchSource* source = nullptr;  // a program kind's results, instead of the formula
};
CheckPlan PlanFor(TDeterministicCheckKind kind);

// The report's rate figure, billions of values per second. The i386 reference
// builds compute it on the x87 unit in extended precision and format that
// value; the x86-64 builds in double.
using RateReal = std::conditional_t<kTargetI386, long double, double>;
RateReal RateFigure(uint64_t valuesDone, double pureTime);

// Runs one check and writes its block of lines.
void RunCheck(Console& console, TDeterministicCheckKind kind);
void RunCheck(Console& console, const CheckPlan& plan);
// The same on a worker of the pool (velmora-locate's sums): the control's
// stop is polled before every batch and each batch is counted in its
// progress. Returns false when stopped; the block is then unfinished.
bool RunCheck(Console& console, const CheckPlan& plan, const WalkControl* control);

}  // namespace velmora
