#include "engines/sums_engine.h"

#include <chrono>

#include "output/console.h"
#include "engines/kind_cost.h"
#include "walk/walk_engine.h"

namespace velmora::locate {
namespace {

class StringSink final : public OutputSink {
 public:
  bool WriteBytes(const char* data, size_t n) override {
    text.append(data, n);
    return true;
  }
  std::string ErrorText() const override { return ""; }
  std::string text;
};

// Stands in for a missing formula when the kinds are costed: such a plan
// writes one line and walks nothing, so its cost weighs nothing. A program
// kind is costed by it too: sampling it would start its program only to
// time it, and the pipe's time, not its formula's, would be measured.
void NoFormula(uint32_t*, uint32_t, const float*) {}

// Each job's check written into its own block on the worker; the blocks
// reach the result, and the emit, in plan order.
class CheckBlocks final : public WholeWalker {
 public:
  CheckBlocks(std::span<const CheckPlan> plans, const SumsRun& run, SumsResult& result)
      : plans_(plans), run_(run), made_(plans.size()), result_(result) {}

  bool Walk(size_t job, const WalkControl& control) override {
    const auto start = std::chrono::steady_clock::now();
    StringSink sink;
    Console console(sink);
    if (!RunCheck(console, plans_[job], &control)) return false;
    made_[job].text = std::move(sink.text);
    made_[job].seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
  }
  void Merge(size_t job) override {
    result_.blocks.push_back(std::move(made_[job]));
    if (run_.emit) run_.emit(job, result_.blocks.back());
  }

 private:
  std::span<const CheckPlan> plans_;
  const SumsRun& run_;
  std::vector<SumsBlock> made_;  // by job, each written by its worker alone
  SumsResult& result_;
};

}  // namespace

SumsResult RunSums(std::span<const CheckPlan> plans, const SumsRun& run) {
  std::vector<CostedRoutes> routes;
  for (const CheckPlan& plan : plans)
    routes.push_back({plan.range, plan.formula != nullptr ? plan.formula : NoFormula, nullptr, true});
  const std::vector<uint64_t> costs = CostsToWalkBy(run.costs, routes, plans.size(), run.workers, run.weighProgress);
  std::vector<WalkJob> jobs;
  for (size_t i = 0; i < plans.size(); ++i)
    jobs.push_back(
        {plans[i].range, {plans[i].formula, nullptr, plans[i].source}, i < costs.size() ? costs[i] : uint64_t{1}});

  SumsResult result;
  CheckBlocks walker(plans, run, result);
  result.complete = RunWholeWalks(jobs, walker, WalkRunOf(run));
  return result;
}

}  // namespace velmora::locate
