#include "locate/diff_plan.h"

#include <utility>

#include "engines/kind_results.h"
#include "routes/route_registry.h"

namespace velmora::locate {

DiffHead DiffHeadOf(const DiffCommand& diff, std::string processorLine) {
  DiffHead head{diff.a, diff.b, std::move(processorLine), std::nullopt, {},
                {ResultTypeOf(diff.a.kind), ResultTypeOf(diff.b.kind), DistanceTypeOf(diff.a.kind, diff.b.kind)}};
  if (diff.slice) {
    head.scope = DiffScope{diff.slice->exponent, diff.slice->sign, diff.batch};
    head.scopeName = diff.batch ? NameText(BatchName{*diff.slice, *diff.batch}) : NameText(*diff.slice);
  }
  return head;
}

DiffJob DiffJobOf(const DiffHead& head) {
  return {Range(head.a.kind), head.a.route->formula, head.b.route->formula, head.types.distance, head.scope};
}

ProfilesPlan PlanProfiles(const ProfilesCommand& profiles, std::string processorLine) {
  ProfilesPlan plan;
  plan.report.a = profiles.a;
  plan.report.b = profiles.b;
  plan.report.processor = std::move(processorLine);
  for (TDeterministicCheckKind kind : kRunList) {
    const Route* a = RouteFor(kind, profiles.a);
    const Route* b = RouteFor(kind, profiles.b);
    if (a == nullptr || b == nullptr) {
      plan.report.noRoute.push_back(kind);
    } else if (!a->available() || !b->available()) {
      plan.report.leftOut.push_back(kind);
      plan.leftOutRoutes.push_back(a->available() ? b : a);
    } else {
      plan.report.kinds.push_back({kind, std::string(a->name), std::string(b->name), {}});
      plan.jobs.push_back({Range(kind), a->formula, b->formula, ResultTypeOf(kind), std::nullopt});
    }
  }
  return plan;
}

}  // namespace velmora::locate
