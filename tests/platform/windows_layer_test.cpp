// The Windows platform layer against real handles: standard output and input
// swapped for anonymous pipes, the thread priority read back, the timer
// period requests. Built for Windows targets only and run under Wine.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/closing_read.h"
#include "platform/platform.h"

namespace velmora {
namespace {

// An anonymous pipe whose ends are closed with the object, or earlier.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  Pipe() { EXPECT_TRUE(CreatePipe(&read, &write, nullptr, 1 << 16)); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (read != nullptr) CloseHandle(read);
    read = nullptr;
  }
  void CloseWrite() {
    if (write != nullptr) CloseHandle(write);
    write = nullptr;
  }
  std::string Drain() {
    CloseWrite();
    std::string bytes;
    char chunk[256];
    DWORD got = 0;
    while (ReadFile(read, chunk, sizeof chunk, &got, nullptr) && got != 0) bytes.append(chunk, got);
    return bytes;
  }
};

// Puts `replacement` in place of one standard handle for the life of the
// object. The C runtime's own streams (gtest's output) keep the handle they
// were opened on, so the test's reports are unaffected.
class SwappedStdHandle {
 public:
  SwappedStdHandle(DWORD which, HANDLE replacement) : which_(which), saved_(GetStdHandle(which)) {
    SetStdHandle(which_, replacement);
  }
  ~SwappedStdHandle() { SetStdHandle(which_, saved_); }
  SwappedStdHandle(const SwappedStdHandle&) = delete;
  SwappedStdHandle& operator=(const SwappedStdHandle&) = delete;

 private:
  DWORD which_;
  HANDLE saved_;
};

TEST(WindowsStdout, BytesReachThePipeExactlyAsWritten) {
  // CR LF must not become CR CR LF, a lone LF must stay alone, and a zero or
  // Ctrl-Z byte is no end of anything.
  const std::vector<std::string> cases = {
      std::string("Init timer...\r\n"),
      std::string("a\nb\rc\r\n"),
      std::string("\0\x1a\xff.", 4),
      std::string(3000, '.'),  // more than one statement buffer
  };
  for (const std::string& bytes : cases) {
    Pipe pipe;
    {
      SwappedStdHandle out(STD_OUTPUT_HANDLE, pipe.write);
      ASSERT_TRUE(platform::WriteStdout(bytes.data(), bytes.size()));
    }
    EXPECT_EQ(pipe.Drain(), bytes);
  }
}

TEST(WindowsStdout, FailuresAreReportedWithTheSystemsText) {
  struct Case {
    const char* what;
    bool closeReader;
    HANDLE handle;  // used when there is no pipe
  };
  const Case cases[] = {
      {"pipe whose reader is gone", true, nullptr},
      {"no standard output at all", false, nullptr},
      {"invalid handle", false, INVALID_HANDLE_VALUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pipe pipe;
    HANDLE target = c.handle;
    if (c.closeReader) {
      pipe.CloseRead();
      target = pipe.write;
    }
    bool written;
    {
      SwappedStdHandle out(STD_OUTPUT_HANDLE, target);
      written = platform::WriteStdout("x\r\n", 3);
    }
    EXPECT_FALSE(written);
    const std::string text = platform::LastOutputError();
    EXPECT_FALSE(text.empty());
    // The failure line adds its own end; the system's CR LF must be gone.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  }
}

TEST(WindowsStdin, BytesComeBackUnchangedThenEndOfInput) {
  const std::string bytes("x\r\n\x1a\0\xff", 6);
  Pipe pipe;
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(pipe.write, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
  pipe.CloseWrite();
  SwappedStdHandle in(STD_INPUT_HANDLE, pipe.read);
  for (unsigned char expected : bytes) EXPECT_EQ(platform::ReadStdinByte(), expected);
  // A pipe whose writer has gone is the end of input, and stays so.
  EXPECT_EQ(platform::ReadStdinByte(), -1);
  EXPECT_EQ(platform::ReadStdinByte(), -1);
}

TEST(WindowsStdin, ClosingReadEndsWithoutStandardInput) {
  for (HANDLE handle : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    SwappedStdHandle in(STD_INPUT_HANDLE, handle);
    EXPECT_EQ(platform::ReadStdinByte(), -1);
    ReadClosingLine(platform::ReadStdinByte);  // must return, not spin or block
  }
}

TEST(WindowsClock, PriorityIsRaisedToTimeCriticalAndBackToNormal) {
  ASSERT_TRUE(platform::RaiseThreadPriority());
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
  ASSERT_TRUE(platform::RestoreThreadPriority());
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

TEST(WindowsClock, TimerPeriodRequestIsGrantedAndReleased) {
  EXPECT_TRUE(platform::BeginTimerPeriod1ms());
  EXPECT_TRUE(platform::EndTimerPeriod1ms());
}

TEST(WindowsClock, TickCountCountsMilliseconds) {
  const uint32_t before = platform::TickCountMs();
  Sleep(200);
  const uint32_t elapsed = platform::TickCountMs() - before;
  // Seconds, or a 100 ns count, would be far outside these bounds.
  EXPECT_GE(elapsed, 150u);
  EXPECT_LT(elapsed, 20000u);
}

// The process's affinity mask narrowed as `start /affinity` would: the
// count follows the mask, not the machine.
TEST(WindowsCpuSet, CountsTheProcessMask) {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
  std::vector<DWORD_PTR> bits;
  for (DWORD_PTR bit = 1; bit != 0; bit <<= 1)
    if ((process & bit) != 0) bits.push_back(bit);
  ASSERT_FALSE(bits.empty());
  std::vector<std::pair<DWORD_PTR, unsigned>> masks = {{bits[0], 1}};
  if (bits.size() >= 3) masks.push_back({bits[0] | bits[2], 2});
  for (const auto& [mask, count] : masks) {
    SCOPED_TRACE(count);
    if (!SetProcessAffinityMask(GetCurrentProcess(), mask)) GTEST_SKIP() << "the system keeps the process's mask";
    EXPECT_EQ(platform::UsableProcessorCount(), count);
  }
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), process));
  EXPECT_GE(platform::UsableProcessorCount(), bits.size());
}

TEST(WindowsBuild, TargetOsNameMatchesThePointerSize) {
  EXPECT_STREQ(platform::TargetOSName(), sizeof(void*) == 8 ? "Win64" : "Win32");
}

}  // namespace
}  // namespace velmora
