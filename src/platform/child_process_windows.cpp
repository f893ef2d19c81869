// The program kinds' child process on Windows: not there yet. Start
// refuses with a reason, so that a `--kind` is one line and status 2
// rather than a build without the option.
#include "platform/platform.h"

namespace velmora::platform {

ChildProcess::~ChildProcess() = default;

bool ChildProcess::Start(const std::string&) {
  error_ = "program kinds are not supported in the Windows builds yet";
  return false;
}

ChildProcess::Io ChildProcess::Write(const char*, size_t, uint32_t) { return Io::kError; }

ChildProcess::Io ChildProcess::Read(char*, size_t, uint32_t, size_t& got) {
  got = 0;
  return Io::kError;
}

bool ChildProcess::OutputWaiting(uint32_t) { return false; }

void ChildProcess::CloseInput() {}

ChildProcess::Ended ChildProcess::Finish(uint32_t) { return ended_; }

std::string ChildProcess::SignalName(int signal) { return std::to_string(signal); }

void ChildProcess::PassError(bool) {}

}  // namespace velmora::platform
