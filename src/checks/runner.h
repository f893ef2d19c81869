// The check runner: walks one kind's range batch by batch, lets the formula
// rewrite each batch in place, digests it, times it and reports it.
#pragma once

#include <cstddef>
#include <string_view>

#include "checks/catalogue.h"
#include "checks/formula.h"

namespace velmora {

class Console;

inline constexpr uint32_t BatchSize = 2048;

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
};
CheckPlan PlanFor(TDeterministicCheckKind kind);

// Runs one check and writes its block of lines.
void RunCheck(Console& console, TDeterministicCheckKind kind);
void RunCheck(Console& console, const CheckPlan& plan);

}  // namespace velmora
