#include "formats/bounded_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <istream>
#include <memory>
#include <system_error>

#include "formats/file_format.h"
#include "platform/platform.h"

namespace velmora {
namespace {

constexpr size_t kPiece = 1 << 16;

[[noreturn]] void RefuseTooLarge(const std::string& text, size_t limit, std::string_view what) {
  throw TooLargeSource("more than " + std::to_string(limit >> 20) + " MiB: too large to be " + std::string(what),
                       text.substr(0, kRecognisedBytes));
}

std::string CannotRead(int error) {
  return error == 0 ? std::string("cannot read") : std::string("cannot read: ") + std::strerror(error);
}

std::string WaitText(uint32_t ms) {
  if (ms % 1000 != 0) return std::to_string(ms) + " ms";
  return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
}

}  // namespace

std::string ReadBoundedFile(const std::string& path, size_t limit, std::string_view what, uint32_t fifoWriterWaitMs) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // Linux opens a folder and fails the read, Windows refuses the open
  // ("Permission denied"): asked first, a folder gets the same line on both.
  std::error_code status;
  if (std::filesystem::is_directory(path, status)) throw UnreadableSource(CannotRead(EISDIR));
  // A named FIFO that nothing writes to would leave the tool waiting with
  // no word; a pipe from `<(cmd)` must still be read, however slow cmd is,
  // so only the wait for a writer is bounded.
  const platform::InputFile opened = platform::OpenInputFile(path, fifoWriterWaitMs);
  if (opened.noWriter)
    throw UnreadableSource("cannot read: a FIFO that no program opened for writing in " + WaitText(fifoWriterWaitMs));
  const std::unique_ptr<std::FILE, Closer> file(opened.file);
  if (!file) throw UnreadableSource(std::string("cannot open: ") + std::strerror(opened.error));
  std::string text;
  char buffer[kPiece];
  for (;;) {
    const size_t wanted = std::min(sizeof buffer, limit + 1 - text.size());
    const size_t n = std::fread(buffer, 1, wanted, file.get());
    text.append(buffer, n);
    if (text.size() > limit) RefuseTooLarge(text, limit, what);
    if (n < wanted) break;
  }
  if (std::ferror(file.get())) throw UnreadableSource(CannotRead(errno));
  return text;
}

std::string ReadBoundedStream(std::istream& in, size_t limit, std::string_view what) {
  std::string text;
  char buffer[kPiece];
  // std::cin reads through the C library's stdin, where a failed read ends
  // like the end of the input (no badbit): only errno, cleared here, tells
  // "cannot read: Is a directory" from an empty input.
  errno = 0;
  while (in.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, limit + 1 - text.size()))) ||
         in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > limit) RefuseTooLarge(text, limit, what);
  }
  const int error = errno;
  if (in.bad() || (in.eof() && error != 0)) throw UnreadableSource(CannotRead(error));
  return text;
}

}  // namespace velmora
