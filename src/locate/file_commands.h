// The file commands, as RunLocateTool runs them: fingerprint and dump write
// a fingerprint file (to standard output or to -o FILE), narrow and report
// read such files from machines and say where they differ. The command in,
// the exit status back.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "locate/file_command_line.h"

namespace velmora::locate {

struct FileCommandRun {
  std::ostream& out;
  std::ostream& err;
  bool progress = false;
  std::function<bool()> shouldStop;
  std::istream* in = nullptr;  // narrow's FILE "-"; none: an empty input
};

// The status, and when it is not a result the one line that says why
// ("velmora-locate: " goes before it). A stopped fingerprint gives
// kExitInterrupted and what was left undone ("before the end").
struct FileCommandEnd {
  int status = 0;
  std::string message;
};

FileCommandEnd RunFileCommand(const FingerprintCommand& command, const FileCommandRun& run);
FileCommandEnd RunFileCommand(const DumpCommand& command, const FileCommandRun& run);
FileCommandEnd RunFileCommand(const NarrowCommand& command, const FileCommandRun& run);
FileCommandEnd RunFileCommand(const ReportCommand& command, const FileCommandRun& run);

}  // namespace velmora::locate
