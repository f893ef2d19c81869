// fingerprint, dump, narrow and report as RunLocateTool runs them: the
// command in, the text to standard output or to -o FILE, the exit status
// back.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "locate/fingerprint_command_line.h"

namespace velmora::locate {

struct ComparingRun {
  std::ostream& out;
  std::ostream& err;
  bool progress = false;
  std::function<bool()> shouldStop;
};

// The status, and when it is not a result the one line that says why
// ("velmora-locate: " goes before it). A stopped fingerprint gives
// kExitInterrupted and what was left undone ("before the end").
struct ComparingEnd {
  int status = 0;
  std::string message;
};

ComparingEnd RunComparing(const FingerprintCommand& command, const ComparingRun& run);
ComparingEnd RunComparing(const DumpCommand& command, const ComparingRun& run);
ComparingEnd RunComparing(const NarrowCommand& command, const ComparingRun& run);
ComparingEnd RunComparing(const ReportCommand& command, const ComparingRun& run);

}  // namespace velmora::locate
