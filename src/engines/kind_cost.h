// What a value of a kind costs through its route, measured before a walk on
// a few sample batches spread over the kind's range (a route's time can
// depend on the exponent: an x87 sine reduces large arguments). The progress
// line weighs each value by it, and the pool hands out the costliest items
// first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "catalogue/catalogue.h"
#include "routes/formula.h"

namespace velmora::locate {

// The work of one value as the engine does it: the fill, the route (diff:
// two routes and the compare), and the digest of the results where the
// engine takes one (fingerprint, sums). A cheap route's time is mostly the
// engine's own: leaving that out would weigh a multiplication at a tenth of
// what it takes.
struct CostedRoutes {
  CheckRange range;  // as the catalogue has it
  FormulaFn a;
  FormulaFn b = nullptr;  // diff runs two routes over each value and compares
  bool digest = false;
};

// Picoseconds per value, one per entry, each at least 1: sample batches
// walked by the walk engine on one worker of the pool, under the checks'
// float words; a few milliseconds.
std::vector<uint64_t> MeasureCosts(std::span<const CostedRoutes> routes);

// The costs an engine walks by: `given` (the tests set them), else measured
// when a progress line weighs values by them (`weighProgress`) or when there
// are more items than workers, so that the pool can hand out the costliest
// items first (a slow check of sums left to the end finishes alone); else
// none, every value alike.
std::vector<uint64_t> CostsToWalkBy(std::span<const uint64_t> given, std::span<const CostedRoutes> routes,
                                    size_t items, unsigned workers, bool weighProgress);

}  // namespace velmora::locate
