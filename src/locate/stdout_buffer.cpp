#include "locate/stdout_buffer.h"

#include "platform/platform.h"

namespace velmora::locate {

StdoutBuffer::StdoutBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }

StdoutBuffer::~StdoutBuffer() { Drain(); }

bool StdoutBuffer::Drain() {
  const std::streamsize n = pptr() - pbase();
  setp(buffer_, buffer_ + sizeof buffer_);
  // After one refusal nothing more is tried: the stream has failed for good.
  if (n != 0 && !failed_ && !platform::WriteStdout(buffer_, static_cast<size_t>(n))) failed_ = true;
  return !failed_;
}

StdoutBuffer::int_type StdoutBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int StdoutBuffer::sync() { return Drain() ? 0 : -1; }

std::streamsize StdoutBuffer::xsputn(const char* data, std::streamsize n) {
  std::streamsize done = 0;
  while (done < n) {
    if (pptr() == epptr() && !Drain()) return done;
    const std::streamsize room = epptr() - pptr();
    const std::streamsize take = n - done < room ? n - done : room;
    traits_type::copy(pptr(), data + done, static_cast<size_t>(take));
    pbump(static_cast<int>(take));
    done += take;
  }
  return failed_ ? 0 : done;
}

}  // namespace velmora::locate
