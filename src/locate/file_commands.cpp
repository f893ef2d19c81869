#include "locate/file_commands.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "locate/diff_report.h"
#include "probes/fingerprint_engine.h"
#include "formats/fingerprint_file.h"
#include "locate/locate_tool.h"
#include "locate/narrow_report.h"
#include "locate/processor_identity.h"
#include "locate/progress_line.h"
#include "locate/report_page.h"
#include "platform/platform.h"
#include "routes/route_registry.h"

namespace velmora::locate {
namespace {

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char text[32] = {};
  if (const std::tm* utc = std::gmtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", utc);
  return text;
}

FingerprintHeader HeaderFor(Profile profile, const std::string& commandLine) {
  return {ToolBuildText(), profile, ProcessorLine(ThisProcessor()), platform::RunningSystem(), UtcNow(), commandLine};
}

// To -o FILE, or to standard output. The whole text is made before anything
// is written, so a stopped run leaves no half file behind.
FileCommandEnd Deliver(const std::string& text, const std::optional<std::string>& output, const FileCommandRun& run) {
  if (output) {
    std::ofstream file(*output, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) return {kExitOutput, "cannot write " + *output};
    return {kExitSame, {}};
  }
  run.out.write(text.data(), static_cast<std::streamsize>(text.size()));
  run.out.flush();
  if (!run.out) return {kExitOutput, "cannot write to standard output"};
  return {kExitSame, {}};
}

FingerprintJob JobFor(TDeterministicCheckKind kind, Profile profile) {
  return {Range(kind), RouteFor(kind, profile)->formula};
}

}  // namespace

FileCommandEnd RunFileCommand(const FingerprintCommand& command, const FileCommandRun& run) {
  FingerprintFile file;
  file.header = HeaderFor(command.profile, command.commandLine);
  if (command.slice) {
    const SliceName& slice = *command.slice;
    const SliceFingerprint digests = FingerprintSlice(JobFor(slice.kind, command.profile), slice.exponent, slice.sign);
    file.level = FingerprintLevel::kBatches;
    file.slice = slice;
    file.route = std::string(RouteFor(slice.kind, command.profile)->name);
    file.sliceDigest = digests.slice;
    file.batches = digests.batches;
    return Deliver(FingerprintFileText(file), command.output, run);
  }

  for (TDeterministicCheckKind kind : command.leftOut) run.err << LeftOutLine(kind, *RouteFor(kind, command.profile));
  run.err.flush();
  std::vector<FingerprintJob> jobs;
  for (TDeterministicCheckKind kind : command.kinds) jobs.push_back(JobFor(kind, command.profile));
  ProgressLine progress(run.err, run.progress);
  FingerprintRun walk;
  walk.workers = command.workers;
  walk.shouldStop = run.shouldStop;
  walk.progress = [&progress](const ProgressCount& count) { progress.Update(count); };
  walk.weighProgress = run.progress;
  const FingerprintResult result = RunFingerprints(jobs, walk);
  progress.Clear();
  // The caller tells an interrupt from a closed output.
  if (!result.complete)
    return {kExitInterrupted, "before the end" + (command.output ? "; " + *command.output + " was not written" : std::string())};

  file.level = FingerprintLevel::kSlices;
  for (size_t i = 0; i < command.kinds.size(); ++i) {
    KindDigests kind;
    kind.kind = command.kinds[i];
    kind.route = std::string(RouteFor(kind.kind, command.profile)->name);
    kind.root = result.kinds[i].root;
    for (const SliceDigest& s : result.kinds[i].slices) kind.slices.push_back(s.digest);
    file.kinds.push_back(std::move(kind));
  }
  return Deliver(FingerprintFileText(file), command.output, run);
}

FileCommandEnd RunFileCommand(const DumpCommand& command, const FileCommandRun& run) {
  const SliceName& slice = command.batch.slice;
  const BatchValues values = DumpBatch(JobFor(slice.kind, command.profile), slice.exponent, slice.sign, command.batch.batch);
  FingerprintFile file;
  file.header = HeaderFor(command.profile, command.commandLine);
  file.level = FingerprintLevel::kInputs;
  file.slice = slice;
  file.batch = command.batch.batch;
  file.route = std::string(RouteFor(slice.kind, command.profile)->name);
  file.inputs = values.inputs;
  file.results = values.results;
  return Deliver(FingerprintFileText(file), command.output, run);
}

FileCommandEnd RunFileCommand(const NarrowCommand& command, const FileCommandRun& run) {
  try {
    // One file under two names says nothing about two machines; most
    // likely the second name was meant to be the other side's file.
    std::error_code error;
    if (std::filesystem::equivalent(command.a, command.b, error) && !error)
      return {kExitUsage, command.a + " and " + command.b +
                              " are the same file: narrow compares the files of two machines (or two runs)"};
    const std::string textA = ReadFingerprintFileText(command.a);
    const std::string textB = ReadFingerprintFileText(command.b);
    const FingerprintFile a = ReadFingerprintFile(textA, command.a);
    const FingerprintFile b = ReadFingerprintFile(textB, command.b);
    const NarrowOptions options{command.each, command.json, textA == textB};
    const NarrowOutcome outcome = Narrow({a, command.a}, {b, command.b}, options);
    const FileCommandEnd end = Deliver(outcome.text, std::nullopt, run);
    if (end.status != kExitSame) return end;
    return {outcome.differ ? kExitDiffer : outcome.oneSided ? kExitIncomplete : kExitSame, {}};
  } catch (const RefusedFile& refused) {
    return {kExitUsage, refused.what()};
  }
}

FileCommandEnd RunFileCommand(const ReportCommand& command, const FileCommandRun& run) {
  std::vector<FingerprintFile> files;
  try {
    for (const std::string& name : command.files) files.push_back(ReadFingerprintFile(ReadFingerprintFileText(name), name));
    return Deliver(ReportPage(files, command.files), command.output, run);
  } catch (const RefusedFile& refused) {
    return {kExitUsage, refused.what()};
  }
}

}  // namespace velmora::locate
