// The verdict on a kind: whether the columns' checksums agree, differ where
// the route registry says they may, differ where they must not, or could not
// be compared because an output lacks what its profile produces.
#pragma once

#include <vector>

#include "compare/comparison.h"
#include "routes/route_registry.h"

namespace velmora::compare {

// The route the column's profile takes for the kind; nullptr where the
// profile has no formula for it or the column names no profile.
const Route* RouteOfColumn(const Column& column, TDeterministicCheckKind kind);

// An output's column lacks a checksum that its profile produces: the run was
// cut off or stopped before it, the check failed, or it was never run. A
// kind the profile has no formula for is never lacking.
bool LacksChecksum(const Column& column, TDeterministicCheckKind kind);

// Why two different checksums of one kind are no fault of either build.
enum class DifferenceCause {
  kUnexpected,  // the same route, routes the reference pins to one checksum,
                // or a route that is not known
  kRoutes,      // the two profiles take different routes (or one has none)
  kProcessor,   // the same route, whose bits depend on the processor model
};
DifferenceCause WhyTheyMayDiffer(const Column& a, const Column& b, TDeterministicCheckKind kind,
                                 const CompareOptions& options);

Verdict JudgeKind(const std::vector<Column>& columns, const Row& row, const CompareOptions& options);

// The worst row: kDiffer, then kIncomplete, then kDifferExpected, else kAgree.
Verdict OverallVerdict(const std::vector<Row>& rows);

}  // namespace velmora::compare
