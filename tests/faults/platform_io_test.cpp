// The platform layer's standard input and output on awkward descriptors:
// closed, at end of input, and left non-blocking by a parent process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "app/closing_read.h"
#include "platform/platform.h"

namespace velmora {
namespace {

// Puts `replacement` (or nothing, for -1) in place of descriptor `fd` for the
// life of the object. gtest writes to standard output itself, so failures
// are only reported after the original descriptor is back.
class SwappedDescriptor {
 public:
  SwappedDescriptor(int fd, int replacement) : fd_(fd), saved_(dup(fd)) {
    if (replacement < 0) {
      close(fd_);
    } else {
      dup2(replacement, fd_);
    }
  }
  ~SwappedDescriptor() {
    dup2(saved_, fd_);
    close(saved_);
  }

 private:
  int fd_;
  int saved_;
};

struct Pipe {
  Pipe() {
    int ends[2];
    if (pipe(ends) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
  int read = -1;
  int write = -1;
};

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

size_t Pending(int fd) {
  char buffer[256];
  size_t total = 0;
  SetNonBlocking(fd);
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<size_t>(got);
  return total;
}

TEST(PlatformInput, ClosedStandardInputEndsTheClosingRead) {
  int byte = 0;
  {
    SwappedDescriptor closed(STDIN_FILENO, -1);
    byte = platform::ReadStdinByte();
    ReadClosingLine(platform::ReadStdinByte);  // must return, not hang
  }
  EXPECT_EQ(byte, -1);
}

TEST(PlatformInput, EndOfInputEndsTheClosingRead) {
  Pipe input;
  ASSERT_EQ(::write(input.write, "no line end", 11), 11);
  input.CloseWrite();
  {
    SwappedDescriptor swapped(STDIN_FILENO, input.read);
    ReadClosingLine(platform::ReadStdinByte);
  }
  EXPECT_EQ(Pending(input.read), 0u);
}

// `velmora < /dev/zero`: bytes for ever, none of them a line end. The read
// runs in a child, so that a read that never ends is killed and reported
// instead of hanging the test.
TEST(PlatformInput, EndlessInputEndsTheClosingRead) {
  const int zero = open("/dev/zero", O_RDONLY);
  ASSERT_GE(zero, 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(zero, STDIN_FILENO);
    ReadClosingLine(platform::ReadStdinByte);
    _exit(0);
  }
  close(zero);
  int status = 0;
  bool ended = false;
  for (int waited = 0; waited < 100 && !ended; ++waited) {
    if (waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(ended) << "the read of /dev/zero was still going after 5 s";
}

// A non-blocking input that has nothing yet is not at its end: the read
// waits for the line instead of ending at once.
TEST(PlatformInput, NonBlockingInputWaitsForTheLine) {
  Pipe input;
  SetNonBlocking(input.read);
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::write(input.write, "typed\nnext", 10), 10);
  });
  {
    SwappedDescriptor swapped(STDIN_FILENO, input.read);
    ReadClosingLine(platform::ReadStdinByte);
  }
  typist.join();
  EXPECT_EQ(Pending(input.read), 4u) << "the read should have taken \"typed\\n\" and no more";
}

TEST(PlatformOutput, FailuresNameTheirReason) {
  struct Case {
    const char* what;
    int errorNumber;
  };
  Pipe gone;
  gone.CloseRead();
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const struct {
    Case expected;
    int descriptor;
  } cases[] = {
      {{"closed", EBADF}, -1},
      {{"full disk", ENOSPC}, full},
      {{"reader gone", EPIPE}, gone.write},
  };
  platform::PrepareStdout();  // SIGPIPE ignored, as in the program
  for (const auto& c : cases) {
    bool written = true;
    std::string reason;
    {
      SwappedDescriptor swapped(STDOUT_FILENO, c.descriptor);
      written = platform::WriteStdout("x\r\n", 3);
      reason = platform::LastOutputError();
    }
    EXPECT_FALSE(written) << c.expected.what;
    EXPECT_EQ(reason, std::strerror(c.expected.errorNumber)) << c.expected.what;
  }
  close(full);
}

// A non-blocking output that is full for a moment: the write waits for the
// reader and hands over every byte, rather than failing with EAGAIN.
TEST(PlatformOutput, NonBlockingFullPipeWaitsForTheReader) {
  Pipe output;
  fcntl(output.write, F_SETPIPE_SZ, 4096);
  SetNonBlocking(output.write);
  const std::string filler(4096, '#');
  size_t filled = 0;
  for (ssize_t put; (put = ::write(output.write, filler.data(), filler.size())) > 0;) {
    filled += static_cast<size_t>(put);
  }
  size_t drained = 0;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    char buffer[4096];
    for (ssize_t got; (got = ::read(output.read, buffer, sizeof buffer)) > 0;) {
      drained += static_cast<size_t>(got);
    }
  });
  const std::string statement(10000, 'v');
  bool written = false;
  {
    SwappedDescriptor swapped(STDOUT_FILENO, output.write);
    written = platform::WriteStdout(statement.data(), statement.size());
  }
  output.CloseWrite();
  reader.join();
  EXPECT_TRUE(written) << platform::LastOutputError();
  EXPECT_EQ(drained, filled + statement.size());
}

}  // namespace
}  // namespace velmora
