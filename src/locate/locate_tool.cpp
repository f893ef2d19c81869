#include "locate/locate_tool.h"

#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <variant>

#include "catalogue/catalogue.h"
#include "checks/runner.h"
#include "locate/command_line.h"
#include "locate/comparing_tool.h"
#include "locate/diff_engine.h"
#include "locate/diff_report.h"
#include "locate/difference_file.h"
#include "locate/kind_results.h"
#include "locate/processor_identity.h"
#include "locate/progress_line.h"
#include "locate/routes_table.h"
#include "locate/sums_banner.h"
#include "locate/sums_engine.h"
#include "output/console.h"
#include "output/failure.h"
#include "profile/build_identity.h"
#include "profile/build_profile.h"
#include "routes/route_registry.h"

namespace velmora::locate {
namespace {

constexpr const char* kUsage =
    "usage: velmora-locate routes\n"
    "       velmora-locate diff KIND[@PROFILE] KIND[@PROFILE] [--limit N] [--tsv FILE] [-j N]\n"
    "       velmora-locate diff --profiles PROFILE PROFILE [-j N]\n"
    "       velmora-locate sums [PROFILE] [-j N]\n"
    "       velmora-locate fingerprint [PROFILE] [--kinds K,K,...] [-o FILE] [-j N]\n"
    "       velmora-locate fingerprint [PROFILE] --slice KIND:S:E [-o FILE]\n"
    "       velmora-locate dump [PROFILE] --batch KIND:S:E:B [-o FILE]\n"
    "       velmora-locate narrow FILE FILE\n"
    "       velmora-locate report FILE FILE [FILE...] -o FILE\n"
    "routes lists the route every profile takes for every kind; diff walks a kind's range\n"
    "through two routes and shows every input whose results differ; sums prints the\n"
    "checksum of every kind of a profile's run list, all kinds at once. fingerprint\n"
    "digests every slice (one sign and exponent) of each kind, --slice every batch of\n"
    "one slice, dump writes one batch's inputs and results; narrow compares two such\n"
    "files of one level and names what differs; report maps fingerprints of many\n"
    "machines onto one HTML page. KIND:S:E: a kind, the sign bit, the biased exponent.\n"
    "narrow's status: 0 the files agree, 1 they differ, 2 a file is refused.\n"
    "PROFILE: 3.2.2-x86-64, 2.6.4-x86-64, 3.2.2-i386 or 2.6.4-i386 (default: this build's),\n"
    "also as the notice line writes it (\"2.6.4 x86-64\") or the preset that builds it\n"
    "(x64-264; win64-264 and win32-264 name the same profiles as x64-264 and i386-264).\n"
    "-j N: workers (default: the processors this process may run on, which taskset\n"
    "or a container's CPU set can make fewer than the machine has).\n"
    "--limit N: inputs to list (default 20).\n"
    "--version prints the version and build line.\n"
    "Exit status: 0 nothing differs, 1 some input differs, 2 bad arguments,\n"
    "3 the output could not be written, 130 interrupted.\n";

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
    } catch (const FileError& error) {
      return Fail(kExitOutput, error.what());
    }
  }

 private:
  int Fail(int status, const std::string& message) {
    err_ << "velmora-locate: " << message << "\n" << std::flush;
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

  int Do(const HelpCommand&) {
    out_ << kUsage << "Here -j defaults to " << ParseWorkers(std::nullopt, host_.hardwareThreads) << ".\n";
    return Finish(kExitSame);
  }

  int Do(const VersionCommand&) {
    out_ << VersionLine("velmora-locate") << "\n";
    return Finish(kExitSame);
  }

  int Do(const RoutesCommand&) {
    out_ << RoutesTable(kBuildProfile);
    return Finish(kExitSame);
  }

  int Do(const DiffCommand& diff) {
    std::unique_ptr<DifferenceFile> tsv;
    if (diff.tsv) {
      try {
        tsv = std::make_unique<DifferenceFile>(*diff.tsv);
      } catch (const FileError& error) {
        return Fail(kExitUsage, error.what());
      }
    }
    out_ << DiffHeader(diff.a, diff.b, ProcessorLine(ThisProcessor())) << std::flush;

    const DiffJob job{Range(diff.a.kind), diff.a.route->formula, diff.b.route->formula,
                      DistanceTypeOf(diff.a.kind, diff.b.kind)};
    const DiffResult result = Walk({&job, 1}, diff.workers, diff.limit, tsv.get());
    if (!result.complete)
      return Stopped(tsv ? "before the end; " + *diff.tsv + " was not written" : "before the end");
    if (tsv) tsv->Commit();

    const DiffOutcome& outcome = result.outcomes.front();
    const BodyTypes types{ResultTypeOf(diff.a.kind), ResultTypeOf(diff.b.kind), job.distanceType};
    out_ << DiffBody(outcome, types, diff.limit) << "\n" << LastLine(outcome.differing, outcome.values);
    return Finish(outcome.differing == 0 ? kExitSame : kExitDiffer);
  }

  int Do(const ProfilesCommand& profiles) {
    std::vector<TDeterministicCheckKind> kinds;
    std::vector<TDeterministicCheckKind> skipped;
    std::vector<DiffJob> jobs;
    for (TDeterministicCheckKind kind : kRunList) {
      const Route* a = RouteFor(kind, profiles.a);
      const Route* b = RouteFor(kind, profiles.b);
      if (a == nullptr || b == nullptr) {
        skipped.push_back(kind);
        continue;
      }
      kinds.push_back(kind);
      jobs.push_back({Range(kind), a->formula, b->formula, ResultTypeOf(kind)});
    }
    out_ << ProfilesHeader(profiles.a, profiles.b, ProcessorLine(ThisProcessor())) << std::flush;

    const DiffResult result = Walk(jobs, profiles.workers, 0, nullptr);
    if (!result.complete) return Stopped("before the end");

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
    out_ << text << "\n" << LastLine(differing, values);
    return Finish(differing == 0 ? kExitSame : kExitDiffer);
  }

  int Do(const SumsCommand& sums) {
    std::vector<CheckPlan> plans;
    for (TDeterministicCheckKind kind : kRunList) {
      CheckPlan plan = PlanFor(kind);
      const Route* route = RouteFor(kind, sums.profile);
      plan.formula = route == nullptr ? nullptr : route->formula;
      plans.push_back(plan);
    }
    StreamSink sink(out_);
    Console console(sink);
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
    run.progress = [&progress](uint64_t done, uint64_t total) { progress.Update(done, total); };
    size_t emitted = 0;
    run.emit = [&](size_t, const std::string& block) {
      progress.Clear();
      out_.write(block.data(), static_cast<std::streamsize>(block.size()));
      out_.flush();
      ++emitted;
    };
    const SumsResult result = RunSums(plans, run);
    progress.Clear();
    if (!result.complete)
      return Stopped("after " + std::to_string(emitted) + " of " + std::to_string(plans.size()) + " checks");
    out_ << "\r\n";
    return Finish(kExitSame);
  }

  template <class C>
  int Comparing(const C& command) {
    const ComparingRun run{out_, err_, host_.progress, [this] { return stopper_.ShouldStop(); }};
    const ComparingEnd end = RunComparing(command, run);
    if (end.status == kExitInterrupted) return Stopped(end.message);
    if (!end.message.empty()) return Fail(end.status, end.message);
    return Finish(end.status);
  }
  int Do(const FingerprintCommand& c) { return Comparing(c); }
  int Do(const DumpCommand& c) { return Comparing(c); }
  int Do(const NarrowCommand& c) { return Comparing(c); }
  int Do(const ReportCommand& c) { return Comparing(c); }

  DiffResult Walk(std::span<const DiffJob> jobs, unsigned workers, uint64_t limit, DifferenceFile* tsv) {
    ProgressLine progress(err_, host_.progress);
    DiffRun run;
    run.workers = workers;
    run.limit = limit;
    run.tsv = tsv;
    run.shouldStop = [this] { return stopper_.ShouldStop(); };
    run.progress = [&progress](uint64_t done, uint64_t total) { progress.Update(done, total); };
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
