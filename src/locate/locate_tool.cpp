#include "locate/locate_tool.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <variant>

#include "catalogue/catalogue.h"
#include "checks/runner.h"
#include "locate/command_line.h"
#include "locate/file_commands.h"
#include "probes/diff_engine.h"
#include "locate/diff_json.h"
#include "locate/diff_plan.h"
#include "locate/diff_report.h"
#include "formats/difference_file.h"
#include "formats/output_target.h"
#include "locate/help_text.h"
#include "probes/kind_results.h"
#include "locate/processor_identity.h"
#include "locate/progress_line.h"
#include "locate/routes_json.h"
#include "locate/routes_listing.h"
#include "locate/routes_table.h"
#include "locate/sums_banner.h"
#include "probes/sums_engine.h"
#include "locate/sums_json.h"
#include "output/console.h"
#include "output/failure.h"
#include "profile/build_identity.h"
#include "profile/build_profile.h"
#include "routes/route_registry.h"
#include "walk/work_pool.h"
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

// Console lines (sums) into the tool's output stream.
class StreamSink final : public OutputSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  bool WriteBytes(const char* data, size_t n) override {
    out_.write(data, static_cast<std::streamsize>(n));
    out_.flush();
    return static_cast<bool>(out_);
  }
  std::string ErrorText() const override { return "the stream refused the bytes"; }

 private:
  std::ostream& out_;
};

class DiscardSink final : public OutputSink {
 public:
  bool WriteBytes(const char*, size_t) override { return true; }
  std::string ErrorText() const override { return {}; }
};

// What the walk's stop polls: the host's request, or output that failed.
class Stopper {
 public:
  Stopper(const LocateHost& host, std::ostream& out) : host_(host), out_(out) {}
  bool ShouldStop() {
    if (reason_ == StopReason::kNone && host_.stopRequested) reason_ = host_.stopRequested();
    if (reason_ == StopReason::kNone && !out_) reason_ = StopReason::kOutputClosed;
    return reason_ != StopReason::kNone;
  }
  StopReason Reason() const { return reason_; }

 private:
  const LocateHost& host_;
  std::ostream& out_;
  StopReason reason_ = StopReason::kNone;
};

class Tool {
 public:
  Tool(LocateStreams streams, const LocateHost& host)
      : out_(streams.out), err_(streams.err), host_(host), stopper_(host, streams.out) {}

  int Run(const std::vector<std::string>& args) {
    Command command;
    try {
      command = ParseCommandLine(args, host_.hardwareThreads);
    } catch (const UsageError& error) {
      return Fail(kExitUsage, error.what());
    }
    try {
      return std::visit([this](const auto& c) { return Do(c); }, command);
    } catch (const UnwritableTarget& error) {
      // Before any work: a target that cannot be written is a bad argument.
      return Fail(kExitUsage, error.what());
    } catch (const FileError& error) {
      return Fail(kExitOutput, error.what());
    } catch (const NoWorkerThread& error) {
      // A process limit, not this command's fault; but no walk either.
      return Fail(kExitUsage, error.what());
    }
  }

 private:
  // Every refusal goes through here, and most quote what the user typed or
  // a line of a file they were sent: escaped once, here, for all of them.
  int Fail(int status, const std::string& message) {
    err_ << "velmora-locate: " << ShownText(message) << "\n" << std::flush;
    return status;
  }

  // The end of every command: output that could not be written is no result.
  int Finish(int status) {
    out_.flush();
    if (!out_) return Fail(kExitOutput, "cannot write to standard output");
    return status;
  }

  int Stopped(const std::string& what) {
    if (stopper_.Reason() == StopReason::kOutputClosed || !out_)
      return Fail(kExitOutput, "standard output was closed; stopped " + what);
    return Fail(kExitInterrupted, "interrupted; stopped " + what);
  }

  // What the program says of itself.
  int Do(const HelpCommand& help) {
    out_ << HelpFor(help.subcommand);
    if (help.subcommand.empty()) out_ << "Here -j defaults to " << ParseWorkers(std::nullopt, host_.hardwareThreads) << ".\n";
    return Finish(kExitSame);
  }

  int Do(const VersionCommand&) {
    out_ << VersionLine("velmora-locate") << "\n";
    return Finish(kExitSame);
  }

  int Do(const RoutesCommand& routes) {
    const RoutesListing listing = ListRoutes(BuildProfile());
    out_ << (routes.json ? RoutesJson(listing) : RoutesTable(listing));
    return Finish(kExitSame);
  }

  // The walks whose report is the output.
  int Do(const DiffCommand& diff) {
    // --tsv - takes standard output for its lines alone: the report would
    // be a header in the middle of a table.
    const bool tsvOut = diff.tsv && *diff.tsv == "-";
    std::unique_ptr<DifferenceFile> tsv;
    if (diff.tsv) tsv = std::make_unique<DifferenceFile>(*diff.tsv, out_);
    DiffReport report{DiffHeadOf(diff, ProcessorLine(ThisProcessor())), diff.limit, {}};
    if (!diff.json && !tsvOut) out_ << DiffHeader(report.head) << std::flush;

    const DiffJob job = DiffJobOf(report.head);
    DiffResult result = RunDiffJobs({&job, 1}, diff.workers, diff.limit, tsv.get());
    if (!result.complete) {
      if (tsvOut) return Stopped("before the end; the lines on standard output are cut off");
      return Stopped(tsv ? "before the end; " + *diff.tsv + " was not written" : "before the end");
    }
    if (tsv) CommitTsv(*tsv, *diff.tsv, tsvOut);
    report.outcome = std::move(result.outcomes.front());
    const int status = report.outcome.differing == 0 ? kExitSame : kExitDiffer;
    if (tsvOut) return Finish(status);
    return WriteDiff(diff.json ? DiffJson(report) : DiffText(report), report, job, diff.workers, status);
  }

  // The count is known only once the walk is done; the file stood under
  // its temporary name until now.
  void CommitTsv(DifferenceFile& tsv, const std::string& name, bool toOut) {
    tsv.Commit();
    if (!toOut && tsv.Bytes() > host_.largeTsvBytes)
      err_ << "velmora-locate: " << ShownText(name) << " is " << SizeText(tsv.Bytes()) << " (" << tsv.Lines() - 1
           << " lines)\n"
           << std::flush;
  }

  // The rows the outcome does not hold are walked again and written as they
  // come, between the rendered text and its end: the same bytes, in memory
  // that does not grow with the list.
  int WriteDiff(const RenderedDiff& rendered, const DiffReport& report, const DiffJob& job, unsigned workers,
                int status) {
    out_ << rendered.text;
    if (report.Unheld() != 0) {
      EngineRun run;
      run.workers = workers;
      run.shouldStop = [this] { return stopper_.ShouldStop(); };
      const BodyTypes& types = report.head.types;
      const bool listed = StreamDifferences(job, report.outcome.first.back(), report.Unheld(), run,
                                            [&](const Difference& d) { out_ << rendered.row(d, types); });
      if (!listed) return Stopped("while listing the differing inputs; the list on standard output is cut off");
    }
    out_ << rendered.end;
    return Finish(status);
  }

  int Do(const ProfilesCommand& profiles) {
    ProfilesPlan plan = PlanProfiles(profiles, ProcessorLine(ThisProcessor()));
    for (size_t i = 0; i < plan.leftOutRoutes.size(); ++i) err_ << LeftOutLine(plan.report.leftOut[i], *plan.leftOutRoutes[i]);
    ProfilesReport& report = plan.report;
    if (!profiles.json) out_ << ProfilesHeader(report) << std::flush;

    DiffResult result = RunDiffJobs(plan.jobs, profiles.workers, 0, nullptr);
    if (!result.complete) return Stopped("before the end");
    for (size_t i = 0; i < report.kinds.size(); ++i) report.kinds[i].outcome = std::move(result.outcomes[i]);
    out_ << (profiles.json ? ProfilesJson(report) : ProfilesText(report));
    return Finish(ProfilesStatus(report));
  }

  // A difference found stands; otherwise a kind left out keeps the status
  // from saying the profiles agree. (A kind with no route in one profile
  // is no comparison at all, so it leaves the status as it is.)
  static int ProfilesStatus(const ProfilesReport& report) {
    if (report.Differing() != 0) return kExitDiffer;
    return report.leftOut.empty() ? kExitSame : kExitIncomplete;
  }

  int Do(const SumsCommand& sums) {
    // A kind whose route this build cannot run gets no block at all: its
    // null formula would read as the profile's "no formula" line.
    std::vector<CheckPlan> plans;
    std::vector<TDeterministicCheckKind> kinds;
    for (TDeterministicCheckKind kind : kRunList) {
      CheckPlan plan = PlanFor(kind);
      const Route* route = RouteFor(kind, sums.profile);
      if (route != nullptr && !route->available()) {
        err_ << LeftOutLine(kind, *route);
        continue;
      }
      plan.formula = route == nullptr ? nullptr : route->formula;
      plans.push_back(plan);
      kinds.push_back(kind);
    }
    err_.flush();
    // --json: the banner is not written, but its clock calibration is
    // still needed (the times of the checks).
    StreamSink sink(out_);
    DiscardSink nowhere;
    Console console(sums.json ? static_cast<OutputSink&>(nowhere) : sink);
    try {
      WriteSumsBanner(console, sums.profile, sums.workers, [this] {
        if (host_.calibrateClock) host_.calibrateClock();
      });
    } catch (const Failure&) {
      return Finish(kExitOutput);
    }
    std::vector<std::string> blocks;

    ProgressLine progress(err_, host_.progress);
    SumsRun run;
    run.workers = sums.workers;
    run.shouldStop = [this] { return stopper_.ShouldStop(); };
    run.progress = [&progress](const ProgressCount& count) { progress.Update(count); };
    run.weighProgress = host_.progress;
    size_t emitted = 0;
    run.emit = [&](size_t, const std::string& block) {
      ++emitted;
      if (sums.json) {
        blocks.push_back(block);
        return;
      }
      progress.Clear();
      out_.write(block.data(), static_cast<std::streamsize>(block.size()));
      out_.flush();
    };
    const SumsResult result = RunSums(plans, run);
    progress.Clear();
    if (!result.complete)
      return Stopped("after " + std::to_string(emitted) + " of " + std::to_string(plans.size()) + " checks");
    if (sums.json) {
      out_ << SumsJson(sums.profile, sums.workers, kinds, blocks, result.seconds);
      return Finish(kExitSame);
    }
    out_ << "\r\n";
    return Finish(kExitSame);
  }

  // The file commands: their text is made whole before it is written
  // (file_commands.cpp).
  template <class C>
  int DoFileCommand(const C& command) {
    const FileCommandRun run{out_, err_, host_.progress, [this] { return stopper_.ShouldStop(); }};
    const FileCommandEnd end = RunFileCommand(command, run);
    if (end.status == kExitInterrupted) return Stopped(end.message);
    if (!end.message.empty()) return Fail(end.status, end.message);
    return Finish(end.status);
  }
  int Do(const FingerprintCommand& c) { return DoFileCommand(c); }
  int Do(const DumpCommand& c) { return DoFileCommand(c); }
  int Do(const NarrowCommand& c) { return DoFileCommand(c); }
  int Do(const ReportCommand& c) { return DoFileCommand(c); }

  DiffResult RunDiffJobs(std::span<const DiffJob> jobs, unsigned workers, uint64_t limit, DifferenceFile* tsv) {
    ProgressLine progress(err_, host_.progress);
    DiffRun run;
    run.workers = workers;
    run.limit = limit;
    run.differences = tsv;
    run.shouldStop = [this] { return stopper_.ShouldStop(); };
    run.progress = [&progress](const ProgressCount& count) { progress.Update(count); };
    run.weighProgress = host_.progress;
    return RunDiffs(jobs, run);
  }

  std::ostream& out_;
  std::ostream& err_;
  const LocateHost& host_;
  Stopper stopper_;
};

}  // namespace

int RunLocateTool(const std::vector<std::string>& args, LocateStreams streams, const LocateHost& host) {
  Tool tool(streams, host);
  return tool.Run(args);
}

}  // namespace velmora::locate
