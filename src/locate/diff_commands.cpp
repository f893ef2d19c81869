#include "locate/diff_commands.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <span>

#include "formats/difference_file.h"
#include "locate/diff_json.h"
#include "locate/diff_plan.h"
#include "locate/diff_report.h"
#include "locate/locate_tool.h"
#include "locate/processor_identity.h"
#include "locate/program_kinds.h"
#include "locate/progress_line.h"
#include "text/shown_text.h"

namespace velmora::locate {
namespace {

// "16.6 GB", "1.2 MB": what a user weighs against the free space.
std::string SizeText(uint64_t bytes) {
  const char* units[] = {"bytes", "kB", "MB", "GB", "TB"};
  double size = static_cast<double>(bytes);
  int unit = 0;
  while (size >= 1000.0 && unit < 4) {
    size /= 1000.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", size, units[unit]);
  return text;
}

DiffResult RunDiffJobs(std::span<const DiffJob> jobs, unsigned workers, uint64_t limit, DifferenceFile* tsv,
                       const FileCommandRun& run) {
  ProgressLine progress(run.err, run.progress);
  DiffRun walk;
  walk.workers = workers;
  walk.limit = limit;
  walk.differences = tsv;
  walk.shouldStop = run.shouldStop;
  walk.progress = [&progress](const ProgressCount& count) { progress.Update(count); };
  walk.weighProgress = run.progress;
  return RunDiffs(jobs, walk);
}

// The count is known only once the walk is done; the file stood under its
// temporary name until now.
void CommitTsv(DifferenceFile& tsv, const std::string& name, bool toOut, uint64_t largeBytes, std::ostream& err) {
  tsv.Commit();
  if (!toOut && tsv.Bytes() > largeBytes)
    err << "velmora-locate: " << ShownText(name) << " is " << SizeText(tsv.Bytes()) << " (" << tsv.Lines() - 1
        << " lines)\n"
        << std::flush;
}

// The rows the outcome does not hold are walked again and written as they
// come, between the rendered text and its end: the same bytes, in memory
// that does not grow with the list.
FileCommandEnd WriteDiff(const RenderedDiff& rendered, const DiffReport& report, const DiffJob& job, unsigned workers,
                         const FileCommandRun& run) {
  run.out << rendered.text;
  if (report.Unheld() != 0) {
    EngineRun walk;
    walk.workers = workers;
    walk.shouldStop = run.shouldStop;
    const BodyTypes& types = report.head.types;
    const bool listed = StreamDifferences(job, report.outcome.first.back(), report.Unheld(), walk,
                                          [&](const Difference& d) { run.out << rendered.row(d, types); });
    if (!listed) return {kExitInterrupted, "while listing the differing inputs; the list on standard output is cut off"};
  }
  run.out << rendered.end;
  return {report.outcome.differing == 0 ? kExitSame : kExitDiffer, {}};
}

// A difference found stands; otherwise a kind left out keeps the status
// from saying the profiles agree. (A kind with no route in one profile is
// no comparison at all, so it leaves the status as it is.)
int ProfilesStatus(const ProfilesReport& report) {
  if (report.Differing() != 0) return kExitDiffer;
  return report.leftOut.empty() ? kExitSame : kExitIncomplete;
}

}  // namespace

FileCommandEnd RunDiffCommand(const DiffCommand& diff, const FileCommandRun& run, uint64_t largeTsvBytes,
                              const ProgramErrorLines& programErrors) {
  // Every program is started and its handshake read before anything is
  // written: a refusal then leaves no header and no file behind it.
  std::optional<ProgramKinds> programs;
  if (!diff.programs.empty()) programs.emplace(diff.programs, diff.timeoutMs, programErrors);
  const ProgramKinds* started = programs ? &*programs : nullptr;
  DiffReport report{DiffHeadOf(diff, ProcessorLine(ThisProcessor()), started), diff.limit, {}};
  // --tsv - takes standard output for its lines alone: the report would be
  // a header in the middle of a table.
  const bool tsvOut = diff.tsv && *diff.tsv == "-";
  std::unique_ptr<DifferenceFile> tsv;
  if (diff.tsv) tsv = std::make_unique<DifferenceFile>(*diff.tsv, run.out);
  if (!diff.json && !tsvOut) run.out << DiffHeader(report.head) << std::flush;

  const DiffJob job = DiffJobOf(report.head, started);
  DiffResult result = RunDiffJobs({&job, 1}, diff.workers, diff.limit, tsv.get(), run);
  if (!result.complete) {
    if (tsvOut) return {kExitInterrupted, "before the end; the lines on standard output are cut off"};
    return {kExitInterrupted, tsv ? "before the end; " + *diff.tsv + " was not written" : "before the end"};
  }
  report.outcome = std::move(result.outcomes.front());
  // A program that fails at its end fails the walk, so no file is put in
  // place before it has ended well; one whose list is walked again is
  // needed until then.
  const bool relisted = report.Unheld() != 0 && !tsvOut;
  if (programs && !relisted) programs->Close();
  if (tsv) CommitTsv(*tsv, *diff.tsv, tsvOut, largeTsvBytes, run.err);
  if (tsvOut) return {report.outcome.differing == 0 ? kExitSame : kExitDiffer, {}};
  const FileCommandEnd end = WriteDiff(diff.json ? DiffJson(report) : DiffText(report), report, job, diff.workers, run);
  if (programs && relisted && end.status != kExitInterrupted) programs->Close();
  return end;
}

FileCommandEnd RunDiffCommand(const ProfilesCommand& profiles, const FileCommandRun& run) {
  ProfilesPlan plan = PlanProfiles(profiles, ProcessorLine(ThisProcessor()));
  for (size_t i = 0; i < plan.leftOutRoutes.size(); ++i)
    run.err << LeftOutLine(plan.report.leftOut[i], *plan.leftOutRoutes[i]);
  ProfilesReport& report = plan.report;
  if (!profiles.json) run.out << ProfilesHeader(report) << std::flush;

  DiffResult result = RunDiffJobs(plan.jobs, profiles.workers, 0, nullptr, run);
  if (!result.complete) return {kExitInterrupted, "before the end"};
  for (size_t i = 0; i < report.kinds.size(); ++i) report.kinds[i].outcome = std::move(result.outcomes[i]);
  run.out << (profiles.json ? ProfilesJson(report) : ProfilesText(report));
  return {ProfilesStatus(report), {}};
}

}  // namespace velmora::locate
