#include "output/console.h"

#include <cstring>

#include "output/failure.h"
#include "platform/platform.h"

namespace velmora {

bool StdoutSink::WriteBytes(const char* data, size_t n) { return platform::WriteStdout(data, n); }

std::string StdoutSink::ErrorText() const { return platform::LastOutputError(); }

void Piece::FormatInteger(int64_t value) {
  // Work on the magnitude as unsigned so that INT64_MIN does not overflow.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char reversed[24];
  size_t n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) reversed[n++] = '-';
  for (size_t i = 0; i < n; ++i) digits_[i] = reversed[n - 1 - i];
  length_ = static_cast<uint8_t>(n);
}

void Console::Put(const char* data, size_t n) {
  while (n != 0) {
    if (used_ == kBufferSize) Flush();
    const size_t take = n < kBufferSize - used_ ? n : kBufferSize - used_;
    std::memcpy(buffer_ + used_, data, take);
    used_ += take;
    data += take;
    n -= take;
  }
}

void Console::Flush() {
  const size_t n = used_;
  // The buffer is emptied first: after a failure the next statement must not
  // repeat bytes that may already have been partly written.
  used_ = 0;
  if (n != 0 && !sink_.WriteBytes(buffer_, n)) {
    throw InOutError("Cannot write to standard output: " + sink_.ErrorText());
  }
}

void Console::Write(std::initializer_list<Piece> pieces) {
  for (const Piece& piece : pieces) {
    piece.AppendTo([this](const char* data, size_t n) { Put(data, n); });
  }
  Flush();
}

void Console::WriteLine(std::initializer_list<Piece> pieces) {
  for (const Piece& piece : pieces) {
    piece.AppendTo([this](const char* data, size_t n) { Put(data, n); });
  }
  Put("\r\n", 2);
  Flush();
}

Console& ProcessConsole() {
  static StdoutSink sink;
  static Console console(sink);
  return console;
}

}  // namespace velmora
