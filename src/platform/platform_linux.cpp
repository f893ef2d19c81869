// Linux counterparts of the Windows calls the program was designed around.
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#if defined(__aarch64__)
#include <asm/hwcap.h>  // HWCAP_CPUID: the arm64 kernel's own bits
#endif

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/child_groups.h"

namespace velmora::platform {
namespace {

int g_lastOutputErrno = 0;
int g_niceBeforeRaise = 0;

// Written by the signal handlers: a lock-free atomic is safe there.
std::atomic<uint8_t> g_stopCause{static_cast<uint8_t>(StopCause::kNone)};
static_assert(std::atomic<uint8_t>::is_always_lock_free);

// The thread, not the process: setpriority on a thread id changes only it.
id_t CurrentThreadId() { return static_cast<id_t>(syscall(SYS_gettid)); }

// A descriptor the parent left in non-blocking mode answers EAGAIN when the
// pipe or terminal is momentarily full (or empty): that is no failure, so
// wait until it is ready and try again. Returns false only when waiting
// itself fails; a reader that is gone shows as an error of the next call.
bool WaitUntilReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  for (;;) {
    if (poll(&ready, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

const char* TargetOSName() { return "Linux"; }

std::string ExecutablePath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return {};
  return std::string(path, static_cast<size_t>(n));
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

uint32_t TickCountMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);  // wraps like GetTickCount
}

// Linux timers need no resolution request; what the request is for is a
// millisecond clock, so success means the monotonic clock is that fine.
bool BeginTimerPeriod1ms() {
  timespec resolution{};
  if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return false;
  return resolution.tv_sec == 0 && resolution.tv_nsec <= 1000000;
}

bool EndTimerPeriod1ms() { return BeginTimerPeriod1ms(); }

// Nice -20 is the highest normal priority: the counterpart of time-critical
// inside a normal process. A real-time policy could starve the machine during
// the two-second busy loop, so it is never used.
//
// "Back to normal" is the nice value the thread had before, not 0: a program
// started under `nice` must run its checks at that priority again, and an
// unprivileged user may not go back below it anyway.
bool RaiseThreadPriority() {
  errno = 0;
  const int before = getpriority(PRIO_PROCESS, CurrentThreadId());
  if (errno == 0) g_niceBeforeRaise = before;
  return setpriority(PRIO_PROCESS, CurrentThreadId(), -20) == 0;
}

bool RestoreThreadPriority() { return setpriority(PRIO_PROCESS, CurrentThreadId(), g_niceBeforeRaise) == 0; }

char ReadDecimalSeparator() {
  // A locale object of its own from the environment; the process keeps the
  // "C" locale, so no C library call elsewhere changes behaviour.
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return '.';
  const char* point = nl_langinfo_l(RADIXCHAR, user);
  const char separator = point != nullptr && point[0] != '\0' ? point[0] : '.';
  freelocale(user);
  return separator;
}

namespace {

bool WriteAll(int fd, const char* data, size_t n) {
  while (n != 0) {
    const ssize_t written = write(fd, data, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (WouldBlock(errno) && WaitUntilReady(fd, POLLOUT)) continue;
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    n -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool WriteStdout(const char* data, size_t n) {
  if (WriteAll(STDOUT_FILENO, data, n)) return true;
  g_lastOutputErrno = errno;
  return false;
}

const char* LastOutputError() { return std::strerror(g_lastOutputErrno); }

int ReadStdinByte() {
  for (;;) {
    unsigned char byte;
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && WouldBlock(errno) && WaitUntilReady(STDIN_FILENO, POLLIN)) continue;
    return -1;
  }
}

void PrepareStdout() {
  // Without this a vanished pipe reader kills the process silently; with it
  // the write fails with EPIPE and the program says so.
  signal(SIGPIPE, SIG_IGN);
}

namespace {

// Whether a program has the FIFO `fd` (opened O_NONBLOCK) open for writing,
// or had: data waits (POLLIN), or a writer came and went (POLLHUP, which
// Linux does not report on a FIFO opened like this before a writer has been
// seen), or one holds it open with nothing written yet (a read answers
// EAGAIN, where with no writer it answers 0, the end). Waits up to `waitMs`
// for one of these; a byte the probing read took is put in `taken`.
bool WaitForWriter(int fd, uint32_t waitMs, int& taken) {
  constexpr int kStepMs = 20;
  const uint32_t start = TickCountMs();
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 0) > 0 && ready.revents != 0) return true;
    unsigned char byte = 0;
    const ssize_t got = read(fd, &byte, 1);
    if (got == 1) {
      taken = byte;
      return true;
    }
    // Any error but EINTR is the reads' to report.
    if (got < 0 && errno != EINTR) return true;
    if (got == 0 && TickCountMs() - start >= waitMs) return false;
    // Wakes at once when data comes or the writer closes.
    poll(&ready, 1, kStepMs);
  }
}

}  // namespace

InputFile OpenInputFile(const std::string& path, uint32_t fifoWriterWaitMs) {
  InputFile opened;
  // O_NONBLOCK: the open of a FIFO returns at once, writer or not (a
  // blocking one waits for a writer for ever), and so does that of a
  // device that waits for a carrier. O_NOCTTY: a terminal named as the
  // file does not become the tool's controlling terminal.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    opened.error = errno;
    return opened;
  }
  int taken = -1;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode) && !WaitForWriter(fd, fifoWriterWaitMs, taken)) {
    close(fd);
    opened.noWriter = true;
    return opened;
  }
  // The reads block again: a writer that is there may take its time, as
  // the command of `<(cmd)` does.
  const int flags = fcntl(fd, F_GETFL);
  std::FILE* file = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
  if (file == nullptr) {
    opened.error = errno;
    close(fd);
    return opened;
  }
  if (taken >= 0) ungetc(taken, file);
  opened.file = file;
  return opened;
}

unsigned UsableProcessorCount() {
  // The fixed cpu_set_t holds 1024 processors; a larger machine answers
  // EINVAL to it, so the set grows until the kernel's own mask fits.
  for (int size = 1024; size <= (1 << 20); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) return 0;
    const size_t bytes = CPU_ALLOC_SIZE(size);
    const bool read = sched_getaffinity(0, bytes, set) == 0;
    const int count = read ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read) return static_cast<unsigned>(count);
    if (errno != EINVAL) return 0;
  }
  return 0;
}

bool IsStderrTerminal() { return isatty(STDERR_FILENO) == 1; }

namespace {

// The groups of live children, for the second Ctrl-C (child_groups.h). A
// slot is 0 when free; the handler reads them without a lock.
constexpr size_t kChildGroupSlots = 8192;
std::atomic<pid_t> g_childGroups[kChildGroupSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free);
std::atomic<int> g_interrupts{0};

void RecordStop(int signalNumber) {
  // The first Ctrl-C (or SIGTERM) asks; a second one ends the process as
  // the default action would, after the children it started, which live in
  // groups of their own and would otherwise outlive it.
  if (signalNumber != SIGPIPE && g_interrupts.fetch_add(1) >= 1) {
    KillChildGroups();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
    return;
  }
  const StopCause cause = signalNumber == SIGPIPE ? StopCause::kOutputClosed : StopCause::kInterrupt;
  // An interrupt outranks a closed pipe: the user asked for it.
  uint8_t expected = static_cast<uint8_t>(StopCause::kNone);
  if (!g_stopCause.compare_exchange_strong(expected, static_cast<uint8_t>(cause)) &&
      cause == StopCause::kInterrupt) {
    g_stopCause.store(static_cast<uint8_t>(cause));
  }
}

void Install(int signalNumber, int flags) {
  struct sigaction action {};
  action.sa_handler = RecordStop;
  sigemptyset(&action.sa_mask);
  // SA_RESTART: a read or write that the signal interrupts goes on; the
  // program notices the request at its next poll.
  action.sa_flags = SA_RESTART | flags;
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

bool RememberChildGroup(pid_t group) {
  for (auto& slot : g_childGroups) {
    pid_t free = 0;
    if (slot.compare_exchange_strong(free, group)) return true;
  }
  return false;
}

void ForgetChildGroup(pid_t group) {
  for (auto& slot : g_childGroups) {
    pid_t listed = group;
    if (slot.compare_exchange_strong(listed, 0)) return;
  }
}

void KillChildGroups() {
  for (auto& slot : g_childGroups) {
    const pid_t group = slot.load();
    if (group > 0) kill(-group, SIGKILL);
  }
}

void InstallStopRequests() {
  // The first Ctrl-C asks, a second one ends the process even if the
  // program were stuck (RecordStop).
  Install(SIGINT, 0);
  Install(SIGTERM, 0);
  // Kept for good: every later write into the dead pipe fails with EPIPE
  // instead of ending the process before it has cleaned up.
  Install(SIGPIPE, 0);
}

StopCause RequestedStop() { return static_cast<StopCause>(g_stopCause.load()); }

bool StdoutReaderGone() {
  // A pipe without a reader polls as an error, a socket as hung up; files and
  // terminals are always writable and report neither.
  pollfd state{STDOUT_FILENO, 0, 0};
  if (poll(&state, 1, 0) <= 0) return false;
  return (state.revents & (POLLERR | POLLHUP)) != 0;
}

std::string RunningSystem() {
  utsname names{};
  if (uname(&names) != 0) return TargetOSName();
  return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

bool CpuIdRegistersReadable() {
#if defined(__aarch64__)
  return (getauxval(AT_HWCAP) & HWCAP_CPUID) != 0;
#else
  return false;
#endif
}

}  // namespace velmora::platform

namespace velmora::platform {
namespace {

// Random letters and digits for a temporary file's name. Only the exclusive
// create makes the name ours; randomness keeps others from taking every
// name we would try in advance.
std::string UniqueSuffix() {
  static std::atomic<uint64_t> counter{0};
  uint64_t bits[2] = {};
  if (getrandom(bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    bits[0] = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30);
    bits[1] = (static_cast<uint64_t>(getpid()) << 32) ^ counter.fetch_add(1);
  }
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (int i = 0; i < 10; ++i) {
    uint64_t& word = bits[i % 2];
    suffix += kAlphabet[word % 62];
    word /= 62;
  }
  return suffix;
}

// Tries this many names before giving up: a collision of 10 random
// characters is someone planting names, not chance.
constexpr int kNameAttempts = 64;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows `path` through its symlinks to the file a write reaches, each
// relative link read from its own folder, as the kernel does. `exists`
// false: nothing is there yet (perhaps not even the folder).
bool FollowLinks(std::string& path, struct stat& status, bool& exists) {
  // The kernel's own bound on the links of one lookup.
  for (int hops = 0; hops < 40; ++hops) {
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return false;
      exists = false;
      return true;
    }
    if (!S_ISLNK(status.st_mode)) {
      exists = true;
      return true;
    }
    char link[4096];
    const ssize_t n = readlink(path.c_str(), link, sizeof link);
    if (n < 0) return false;
    if (static_cast<size_t>(n) >= sizeof link) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string to(link, static_cast<size_t>(n));
    path = to.starts_with('/') ? to : FolderOf(path) + "/" + to;
  }
  errno = ELOOP;
  return false;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool OutputFile::Fail() {
  error_ = std::strerror(errno);
  Discard();
  return false;
}

bool OutputFile::Open(const std::string& path) {
  Discard();
  target_ = path;
  struct stat status {};
  bool exists = false;
  if (!FollowLinks(target_, status, exists)) return Fail();
  if (exists && S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return Fail();
  }
  if (exists && !S_ISREG(status.st_mode)) {
    // A device, a FIFO (this waits for its reader, as a shell's > does), a
    // socket: what the user means is the bytes going into it.
    const int fd = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Fail();
    handle_ = fd;
    return true;
  }
  // The rename would replace a file this user may not write: refused as an
  // open of it would be.
  if (exists && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return Fail();

  // Beside the target, so that the rename stays in one file system. The
  // name is cut short so that the suffix still fits in a name's 255 bytes.
  const std::string folder = FolderOf(target_);
  std::string name = target_.substr(target_.rfind('/') + 1);
  if (name.size() > 200) name.resize(200);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = folder + "/" + name + ".incomplete-" + UniqueSuffix();
    // O_EXCL with O_NOFOLLOW: a name someone planted, file or symlink, is
    // never opened.
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return Fail();
    handle_ = fd;
    temporary_ = candidate;
    if (exists) {
      // The replaced file's owner and mode, so that a file the user had kept
      // private does not come back readable to others.
      // Only root may give a file away; anyone else's stays the writer's
      // own, as any file it makes.
      if (fchown(fd, status.st_uid, status.st_gid) != 0) errno = 0;
      if (fchmod(fd, status.st_mode & 07777) != 0) errno = 0;
    }
    return true;
  }
  errno = EEXIST;
  return Fail();
}

bool OutputFile::Write(const char* data, size_t n) {
  if (handle_ < 0) {
    if (error_.empty()) error_ = std::strerror(EBADF);
    return false;
  }
  if (!WriteAll(static_cast<int>(handle_), data, n)) return Fail();
  return true;
}

bool OutputFile::Commit() {
  if (handle_ < 0) {
    if (error_.empty()) error_ = std::strerror(EBADF);
    return false;
  }
  const int fd = static_cast<int>(handle_);
  if (temporary_.empty()) {
    handle_ = -1;
    if (close(fd) != 0 && errno != EINTR) return Fail();
    return true;
  }
  // A file system that reports a full disk only when the data reaches it
  // (NFS, a delayed allocation) says so here, while the old file still
  // stands. EINVAL: a file system that has nothing to flush.
  if (fsync(fd) != 0 && errno != EINVAL) return Fail();
  handle_ = -1;
  if (close(fd) != 0 && errno != EINTR) return Fail();
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return Fail();
  temporary_.clear();
  return true;
}

ScratchFile::~ScratchFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  if (!path_.empty()) unlink(path_.c_str());
}

std::string ScratchFile::Folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

bool ScratchFile::Fail() {
  error_ = std::strerror(errno);
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
  return false;
}

bool ScratchFile::Create() {
  const std::string folder = Folder();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = folder + "/velmora-" + UniqueSuffix();
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return Fail();
    handle_ = fd;
    path_ = candidate;
    struct stat status {};
    if (fstat(fd, &status) != 0) return Fail();
    identity_[0] = static_cast<uint64_t>(status.st_dev);
    identity_[1] = static_cast<uint64_t>(status.st_ino);
    return true;
  }
  errno = EEXIST;
  return Fail();
}

bool ScratchFile::Write(const char* data, size_t n) {
  if (handle_ < 0) return false;
  return WriteAll(static_cast<int>(handle_), data, n) || Fail();
}

bool ScratchFile::Close() {
  if (handle_ < 0) return false;
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  return close(fd) == 0 || errno == EINTR || Fail();
}

bool ScratchFile::OpenToRead() {
  if (path_.empty()) return false;
  const int fd = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Fail();
  handle_ = fd;
  struct stat status {};
  if (fstat(fd, &status) != 0) return Fail();
  if (static_cast<uint64_t>(status.st_dev) != identity_[0] || static_cast<uint64_t>(status.st_ino) != identity_[1]) {
    errno = ESTALE;  // someone else's file under our name
    return Fail();
  }
  return true;
}

long long ScratchFile::Read(char* data, size_t n) {
  if (handle_ < 0) return -1;
  for (;;) {
    const ssize_t got = read(static_cast<int>(handle_), data, n);
    if (got >= 0) return got;
    if (errno != EINTR) {
      Fail();
      return -1;
    }
  }
}

}  // namespace velmora::platform
