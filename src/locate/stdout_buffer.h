// Standard output as a stream buffer over the platform's raw write: the bytes
// go out as the tool wrote them (no CR added before LF on Windows, so sums'
// CR LF lines stay velmora's and the other reports are the same bytes on
// both systems), and a refused write fails the stream.
#pragma once

#include <streambuf>

namespace velmora::locate {

class StdoutBuffer final : public std::streambuf {
 public:
  StdoutBuffer();
  ~StdoutBuffer() override;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;
  std::streamsize xsputn(const char* data, std::streamsize n) override;

 private:
  bool Drain();

  char buffer_[1 << 14];
  bool failed_ = false;
};

}  // namespace velmora::locate
