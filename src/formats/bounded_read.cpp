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

}  // namespace

std::string ReadBoundedFile(const std::string& path, size_t limit, std::string_view what) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // Linux opens a folder and fails the read, Windows refuses the open
  // ("Permission denied"): asked first, a folder gets the same line on both.
  std::error_code status;
  if (std::filesystem::is_directory(path, status)) throw UnreadableSource(CannotRead(EISDIR));
  errno = 0;
  const std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw UnreadableSource(std::string("cannot open: ") + std::strerror(errno));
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
