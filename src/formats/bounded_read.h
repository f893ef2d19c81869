// The one way the tools read a file they are given: at most a limit, so
// that a file far too large to be one of theirs, a FIFO that never ends or a
// device is refused as soon as it has passed it, instead of growing the tool
// until the system stops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

// Why a source could not be read, without its name, for the tool to put
// its name before: "cannot open: No such file or directory", "cannot read:
// Is a directory", "more than 1 MiB: too large to be a velmora output".
class UnreadableSource : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A source past the limit: its first bytes stay with the refusal, so that
// the reader can still say what the source is (a diff --tsv table is far
// larger than any file the tools read) before saying that it is too large.
class TooLargeSource : public UnreadableSource {
 public:
  TooLargeSource(const std::string& message, std::string head)
      : UnreadableSource(message), head_(std::move(head)) {}
  // As many bytes as RecogniseFormat looks at.
  const std::string& head() const { return head_; }

 private:
  std::string head_;
};

// How long a named FIFO that no program has opened for writing is waited
// for before it is refused.
constexpr uint32_t kFifoWriterWaitMs = 5000;

// The bytes of the file (or pipe, FIFO) at `path`, read up to one byte past
// `limit` (a whole number of MiB); `what` names what the file should be, for
// the refusal of a larger one. A named FIFO that no program opens for
// writing within `fifoWriterWaitMs` is refused too; a pipe or FIFO that has
// a writer is read however slowly it comes. Throws UnreadableSource, with
// the system's reason where there is one; TooLargeSource past the limit.
std::string ReadBoundedFile(const std::string& path, size_t limit, std::string_view what,
                            uint32_t fifoWriterWaitMs = kFifoWriterWaitMs);

// The same for a stream (standard input).
std::string ReadBoundedStream(std::istream& in, size_t limit, std::string_view what);

}  // namespace velmora
