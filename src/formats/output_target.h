// Where a tool's output goes when the user names it: a file, or standard
// output for "-". Every writer of the tools goes through here (diff --tsv,
// -o of fingerprint, dump and report), so that each replaces a file only
// with a whole one, keeps the old file when a write fails, writes a device,
// a FIFO or a symlink's target in place, and says what went wrong in the
// name the user gave (platform::OutputFile does the work).
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace velmora {

// A file that could not be made or written; the message names it and says why.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Found out before any work: the target cannot be written at all (a folder,
// a missing folder, no permission). A bad argument, not a failed output.
class UnwritableTarget : public FileError {
 public:
  using FileError::FileError;
};

class OutputTarget {
 public:
  // "-" is `out`; any other name is opened as a file: throws UnwritableTarget
  // ("cannot write NAME: Is a directory").
  OutputTarget(const std::string& name, std::ostream& out);
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  // Throws FileError ("cannot write NAME: No space left on device"), after
  // which the old file is back as it was.
  void Write(std::string_view bytes);
  // The file in place (the stream flushed); throws FileError.
  void Commit();

  bool IsStream() const { return stream_ != nullptr; }
  // As the user gave it.
  const std::string& Name() const { return name_; }

  // Dropped before Commit: nothing of it reaches the file.
  ~OutputTarget() = default;

 private:
  [[noreturn]] void Failed() const;

  std::string name_;
  std::ostream* stream_ = nullptr;
  platform::OutputFile file_;
};

}  // namespace velmora
