// What a value of a kind costs through its route, measured before a walk on
// a few sample batches spread over the kind's range (a route's time can
// depend on the exponent: an x87 sine reduces large arguments). The progress
// line weighs each value by it; only a terminal shows that line, so the
// tools measure only then.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "catalogue/catalogue.h"
#include "routes/formula.h"

namespace velmora::locate {

struct CostedRoutes {
  CheckRange range;  // as the catalogue has it
  FormulaFn a;
  FormulaFn b = nullptr;  // diff runs two routes over each value
};

// Picoseconds per value, one per entry, each at least 1. Runs on a worker of
// the pool, under the checks' float words, and takes a few milliseconds.
std::vector<uint64_t> MeasureCosts(std::span<const CostedRoutes> routes);

// The work of `values` values of each entry: the sum of values times cost.
uint64_t TotalWork(std::span<const uint64_t> values, std::span<const uint64_t> costs);

}  // namespace velmora::locate
