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
#include "locate/diff_report.h"
#include "locate/diff_json.h"
#include "formats/difference_file.h"
#include "formats/output_target.h"
#include "locate/help_text.h"
#include "probes/kind_results.h"
#include "locate/processor_identity.h"
#include "locate/progress_line.h"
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

uint64_t DifferingKinds(const DiffResult& result) {
  uint64_t n = 0;
  for (const DiffOutcome& o : result.outcomes) n += o.differing != 0;
  return n;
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

  int Do(const RoutesCommand&) {
    out_ << RoutesTable(BuildProfile());
    return Finish(kExitSame);
  }

  // The walks whose report is the output.
  int Do(const DiffCommand& diff) {
    // --tsv - takes standard output for its lines alone: the report would
    // be a header in the middle of a table.
    const bool tsvOut = diff.tsv && *diff.tsv == "-";
    std::unique_ptr<DifferenceFile> tsv;
    if (diff.tsv) tsv = std::make_unique<DifferenceFile>(*diff.tsv, out_);
    std::optional<DiffScope> scope;
    std::string scopeName;
    if (diff.slice) {
      scope = DiffScope{diff.slice->exponent, diff.slice->sign, diff.batch};
      scopeName = diff.batch ? NameText(BatchName{*diff.slice, *diff.batch}) : NameText(*diff.slice);
    }
    const std::string processor = ProcessorLine(ThisProcessor());
    if (!diff.json && !tsvOut)
      out_ << DiffHeader(diff.a, diff.b, processor, scope, (diff.batch ? "batch " : "slice ") + scopeName)
           << std::flush;

    const DiffJob job{Range(diff.a.kind), diff.a.route->formula, diff.b.route->formula,
                      DistanceTypeOf(diff.a.kind, diff.b.kind), scope};
    const DiffResult result = RunDiffJobs({&job, 1}, diff.workers, diff.limit, tsv.get());
    if (!result.complete) {
      if (tsvOut) return Stopped("before the end; the lines on standard output are cut off");
      return Stopped(tsv ? "before the end; " + *diff.tsv + " was not written" : "before the end");
    }
    if (tsv) {
      tsv->Commit();
      // The count is known only once the walk is done; the file stood
      // under its temporary name until now.
      if (!tsvOut && tsv->Bytes() > host_.largeTsvBytes)
        err_ << "velmora-locate: " << ShownText(*diff.tsv) << " is " << SizeText(tsv->Bytes()) << " (" << tsv->Lines() - 1
             << " lines)\n"
             << std::flush;
    }

    const DiffOutcome& outcome = result.outcomes.front();
    const int status = outcome.differing == 0 ? kExitSame : kExitDiffer;
    if (tsvOut) return Finish(status);
    const BodyTypes types{ResultTypeOf(diff.a.kind), ResultTypeOf(diff.b.kind), job.distanceType};
    // The list's rows past those the outcome holds are walked again and
    // written as they come, between what the outcome's totals make and the
    // end of the document: the same bytes, in memory that does not grow
    // with the list.
    const uint64_t shown = diff.limit < outcome.differing ? diff.limit : outcome.differing;
    std::string text = diff.json ? DiffJson(diff, processor, scopeName, outcome, types) : DiffBody(outcome, types, diff.limit);
    std::string end;
    if (!diff.json) {
      end = "\n";
      end += LastLine(outcome.differing, outcome.values);
    } else if (outcome.first.size() < shown) {
      // "]}" and the line end.
      end.assign(text.end() - 3, text.end());
      text.erase(text.end() - 3, text.end());
    }
    out_ << text;
    if (outcome.first.size() < shown) {
      EngineRun run;
      run.workers = diff.workers;
      run.shouldStop = [this] { return stopper_.ShouldStop(); };
      const bool listed = StreamDifferences(job, outcome.first.back(), shown - outcome.first.size(), run,
                                            [&](const Difference& d) {
                                              if (diff.json)
                                                out_ << ',' << DifferenceJson(d, types);
                                              else
                                                out_ << DifferenceRow(d, types);
                                            });
      if (!listed) return Stopped("while listing the differing inputs; the list on standard output is cut off");
    }
    out_ << end;
    return Finish(status);
  }

  int Do(const ProfilesCommand& profiles) {
    std::vector<TDeterministicCheckKind> kinds;
    std::vector<TDeterministicCheckKind> skipped;
    std::vector<TDeterministicCheckKind> leftOut;  // a route this build cannot run
    std::vector<DiffJob> jobs;
    for (TDeterministicCheckKind kind : kRunList) {
      const Route* a = RouteFor(kind, profiles.a);
      const Route* b = RouteFor(kind, profiles.b);
      if (a == nullptr || b == nullptr) {
        skipped.push_back(kind);
        continue;
      }
      if (!a->available() || !b->available()) {
        err_ << LeftOutLine(kind, a->available() ? *b : *a);
        leftOut.push_back(kind);
        continue;
      }
      kinds.push_back(kind);
      jobs.push_back({Range(kind), a->formula, b->formula, ResultTypeOf(kind), std::nullopt});
    }
    const std::string processor = ProcessorLine(ThisProcessor());
    if (!profiles.json) out_ << ProfilesHeader(profiles.a, profiles.b, processor) << std::flush;

    const DiffResult result = RunDiffJobs(jobs, profiles.workers, 0, nullptr);
    if (!result.complete) return Stopped("before the end");
    if (profiles.json) {
      std::vector<TDeterministicCheckKind> notCompared = skipped;
      notCompared.insert(notCompared.end(), leftOut.begin(), leftOut.end());
      out_ << ProfilesJson(profiles, processor, kinds, result.outcomes, notCompared);
      return Finish(ProfilesStatus(DifferingKinds(result) != 0, leftOut));
    }

    std::string text(1, '\n');
    text += ProfilesTableHead();
    uint64_t differing = 0;
    uint64_t values = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
      text += ProfilesRow(kinds[i], profiles.a, profiles.b, result.outcomes[i]);
      differing += result.outcomes[i].differing;
      values += result.outcomes[i].values;
    }
    if (!skipped.empty()) {
      text += "not compared (no route in one of the profiles):";
      for (TDeterministicCheckKind kind : skipped) {
        text += ' ';
        text += KindName(kind);
      }
      text += "\n";
    }
    if (!leftOut.empty()) {
      text += "not compared (a route this build cannot run):";
      for (TDeterministicCheckKind kind : leftOut) {
        text += ' ';
        text += KindName(kind);
      }
      text += "\n";
    }
    out_ << text << "\n" << LastLine(differing, values);
    return Finish(ProfilesStatus(differing != 0, leftOut));
  }

  // A difference found stands; otherwise a kind left out keeps the status
  // from saying the profiles agree. (A kind with no route in one profile
  // is no comparison at all, so it leaves the status as it is.)
  static int ProfilesStatus(bool differs, const std::vector<TDeterministicCheckKind>& leftOut) {
    if (differs) return kExitDiffer;
    return leftOut.empty() ? kExitSame : kExitIncomplete;
  }

  void WriteSumsBlock(ProgressLine& progress, const SumsBlock& block) {
    progress.Clear();
    out_.write(block.text.data(), static_cast<std::streamsize>(block.text.size()));
    out_.flush();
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
    ProgressLine progress(err_, host_.progress);
    SumsRun run;
    run.workers = sums.workers;
    run.shouldStop = [this] { return stopper_.ShouldStop(); };
    run.progress = [&progress](const ProgressCount& count) { progress.Update(count); };
    run.weighProgress = host_.progress;
    // The text goes out block by block, so that a stop leaves every finished
    // one written; the JSON document is made of the whole model at the end.
    if (!sums.json) run.emit = [&](size_t, const SumsBlock& block) { WriteSumsBlock(progress, block); };
    const SumsResult result = RunSums(plans, run);
    progress.Clear();
    if (!result.complete)
      return Stopped("after " + std::to_string(result.blocks.size()) + " of " + std::to_string(plans.size()) +
                     " checks");
    if (sums.json) {
      out_ << SumsJson(sums.profile, sums.workers, kinds, result.blocks);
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
