#include "locate/fingerprint_models.h"

#include <chrono>
#include <ctime>
#include <string>

#include "locate/diff_report.h"
#include "locate/processor_identity.h"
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

FingerprintJob JobFor(TDeterministicCheckKind kind, Profile profile) {
  return {Range(kind), RouteFor(kind, profile)->formula};
}

std::string RouteName(TDeterministicCheckKind kind, Profile profile) {
  return std::string(RouteFor(kind, profile)->name);
}

}  // namespace

FingerprintFile SliceFingerprintFile(const FingerprintCommand& command) {
  FingerprintFile file;
  file.header = HeaderFor(command.profile, command.commandLine);
  const SliceName& slice = *command.slice;
  const SliceFingerprint digests = FingerprintSlice(JobFor(slice.kind, command.profile), slice.exponent, slice.sign);
  file.body = SliceBatchDigests{RouteName(slice.kind, command.profile), slice, digests.slice, 0, digests.batches};
  return file;
}

std::optional<FingerprintFile> KindsFingerprintFile(const FingerprintCommand& command, const FingerprintRun& walk,
                                                    ProgramKinds* programs) {
  FingerprintFile file;
  // The date the file records is the start of its walk.
  file.header = HeaderFor(command.profile, command.commandLine);
  std::vector<FingerprintJob> jobs;
  ProfileFingerprint body;
  for (TDeterministicCheckKind kind : command.kinds) {
    jobs.push_back(JobFor(kind, command.profile));
    body.kinds.push_back({kind, RouteName(kind, command.profile), {}, {}, 0, {}});
  }
  if (programs != nullptr)
    for (programs::ProgramKind* program : programs->Sources()) {
      jobs.push_back({program->Said().range, nullptr, program});
      body.kinds.push_back({{}, {}, {}, {}, 0, ProgramRecord{program->Name(), program->Said()}});
    }
  const FingerprintResult result = RunFingerprints(jobs, walk);
  if (!result.complete) return std::nullopt;
  // Every copy must end well before the file is whole: a program that
  // fails at its end of stream may have answered nonsense before it.
  if (programs != nullptr) programs->Close();
  for (size_t i = 0; i < body.kinds.size(); ++i) {
    body.kinds[i].root = result.kinds[i].root;
    for (const SliceDigest& s : result.kinds[i].slices) body.kinds[i].slices.push_back(s.digest);
  }
  file.body = std::move(body);
  return file;
}

FingerprintFile DumpFile(const DumpCommand& command) {
  const SliceName& slice = command.batch.slice;
  const BatchValues values =
      DumpBatch(JobFor(slice.kind, command.profile), slice.exponent, slice.sign, command.batch.batch);
  FingerprintFile file;
  file.header = HeaderFor(command.profile, command.commandLine);
  file.body = BatchDump{RouteName(slice.kind, command.profile), command.batch, values.inputs, values.results};
  return file;
}

}  // namespace velmora::locate
