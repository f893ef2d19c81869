// The Windows calls the program was designed around.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace velmora::platform {
namespace {

DWORD g_lastOutputError = ERROR_SUCCESS;

// Written by the console's control handler, which runs on a thread of its own.
std::atomic<uint8_t> g_stopCause{static_cast<uint8_t>(StopCause::kNone)};

// A process started without a standard handle gets NULL, a failed lookup
// INVALID_HANDLE_VALUE; neither may be handed to WriteFile or ReadFile.
bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace

const char* TargetOSName() {
#if defined(_WIN64)
  return "Win64";
#else
  return "Win32";
#endif
}

uint32_t TickCountMs() { return static_cast<uint32_t>(GetTickCount()); }

std::string ExecutablePath() {
  // The wide form: the ANSI one mangles characters outside the code page.
  wchar_t wide[32768];
  const DWORD n = GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
  if (n == 0 || n >= sizeof wide / sizeof wide[0]) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string path(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), path.data(), bytes, nullptr, nullptr);
  return path;
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  // The ANSI form, as the C library's fopen reads the same argument: the
  // identity is that of the file the tools then open.
  // No access asked: examining a file needs none, and one open elsewhere for
  // writing may still be examined. Backup semantics open a folder too.
  const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const BOOL known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!known) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool BeginTimerPeriod1ms() { return timeBeginPeriod(1) == TIMERR_NOERROR; }

bool EndTimerPeriod1ms() { return timeEndPeriod(1) == TIMERR_NOERROR; }

bool RaiseThreadPriority() { return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0; }

bool RestoreThreadPriority() { return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL) != 0; }

char ReadDecimalSeparator() {
  // The thread locale is what GetLocaleInfo is asked about; the C runtime's
  // own locale is left as it is, so no C library call changes behaviour.
  SetThreadLocale(GetUserDefaultLCID());
  char separator[16] = {};
  const int length = GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, separator, sizeof separator);
  return length > 0 && separator[0] != '\0' ? separator[0] : '.';
}

bool WriteStdout(const char* data, size_t n) {
  // WriteFile hands the bytes on as they are: the program writes its own
  // CR LF, and a text-mode C stream would turn each LF into a second CR LF.
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!Usable(out)) {
    g_lastOutputError = ERROR_INVALID_HANDLE;
    return false;
  }
  while (n != 0) {
    // WriteFile takes a 32-bit count; larger requests go in pieces.
    const DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    DWORD written = 0;
    if (!WriteFile(out, data, chunk, &written, nullptr)) {
      g_lastOutputError = GetLastError();
      return false;
    }
    if (written == 0) {
      // A zero-byte success would otherwise loop for ever.
      g_lastOutputError = ERROR_WRITE_FAULT;
      return false;
    }
    data += written;
    n -= written;
  }
  return true;
}

const char* LastOutputError() {
  static char text[512];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      g_lastOutputError, 0, text, sizeof text, nullptr);
  if (length == 0) {
    std::snprintf(text, sizeof text, "system error %lu", static_cast<unsigned long>(g_lastOutputError));
    return text;
  }
  // System messages end in CR LF (and often a full stop before it); the
  // failure line adds its own line end.
  DWORD end = length;
  while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ' || text[end - 1] == '.')) {
    --end;
  }
  text[end] = '\0';
  return text;
}

int ReadStdinByte() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (!Usable(in)) return -1;
  unsigned char byte = 0;
  DWORD got = 0;
  // A pipe whose writer has gone answers ERROR_BROKEN_PIPE, a file at its end
  // zero bytes: both are the end of input.
  if (!ReadFile(in, &byte, 1, &got, nullptr) || got != 1) return -1;
  return byte;
}

// Windows has no signal for a pipe whose reader is gone: WriteFile simply
// fails (ERROR_NO_DATA) and the program reports it. Nothing to prepare.
void PrepareStdout() {}

// A client's open of a named pipe (\\.\pipe\NAME) never waits for its
// server: with none, or none free, it fails at once (ERROR_FILE_NOT_FOUND,
// ERROR_PIPE_BUSY). So nothing here waits for a writer, and the wait has
// nothing to bound; a server that is there but slow is read however slowly
// it writes, as a pipe is on Linux.
InputFile OpenInputFile(const std::string& path, uint32_t) {
  InputFile opened;
  errno = 0;
  opened.file = std::fopen(path.c_str(), "rb");
  if (opened.file == nullptr) opened.error = errno;
  return opened;
}

unsigned UsableProcessorCount() {
  // The masks cover one processor group (64 processors at most). A process
  // nobody restricted has the system's mask, and since Windows 11 its
  // threads run in every group: then the count is all active processors.
  // A mask of 0 means the process already spans groups.
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  if (process == 0 || process == system) return static_cast<unsigned>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  return static_cast<unsigned>(std::popcount(static_cast<uintptr_t>(process)));
}

bool IsStderrTerminal() {
  // Only a console has a console mode; a pipe or a file does not.
  DWORD mode = 0;
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  return Usable(err) && GetConsoleMode(err, &mode) != 0;
}

namespace {

BOOL WINAPI RecordStop(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      g_stopCause.store(static_cast<uint8_t>(StopCause::kInterrupt));
      // Handled: the process is not ended here. For a closed window Windows
      // ends it a few seconds later anyway, time enough to remove files.
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Windows has no signal for a pipe whose reader is gone (see PrepareStdout);
// StdoutReaderGone asks instead.
void InstallStopRequests() { SetConsoleCtrlHandler(RecordStop, TRUE); }

StopCause RequestedStop() { return static_cast<StopCause>(g_stopCause.load()); }

bool StdoutReaderGone() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!Usable(out) || GetFileType(out) != FILE_TYPE_PIPE) return false;
  // A write of no bytes into a pipe whose reader has closed its end fails
  // (ERROR_NO_DATA, or ERROR_BROKEN_PIPE); into a live pipe it succeeds and
  // sends nothing.
  DWORD written = 0;
  if (WriteFile(out, "", 0, &written, nullptr)) return false;
  const DWORD error = GetLastError();
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
}

std::string RunningSystem() {
  // GetVersionEx answers what the manifest allows (8.0 without one);
  // ntdll's RtlGetVersion tells the truth. Wine's ntdll also exports its
  // own version, which no Windows has.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  std::string text = "Windows";
  if (ntdll == nullptr) return text;
  using VersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  using WineFn = const char*(CDECL*)();
  const FARPROC version = GetProcAddress(ntdll, "RtlGetVersion");
  if (version != nullptr) {
    VersionFn get = nullptr;
    std::memcpy(&get, &version, sizeof get);  // no cast between function types
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (get(&info) == 0) {
      text += ' ';
      text += std::to_string(info.dwMajorVersion);
      text += '.';
      text += std::to_string(info.dwMinorVersion);
      text += " build ";
      text += std::to_string(info.dwBuildNumber);
    }
  }
  const FARPROC wine = GetProcAddress(ntdll, "wine_get_version");
  if (wine != nullptr) {
    WineFn get = nullptr;
    std::memcpy(&get, &wine, sizeof get);
    if (const char* release = get()) {
      text += " (Wine ";
      text += release;
      text += ')';
    }
  }
  return text;
}

// Windows builds are x86 and read CPUID.
bool CpuIdRegistersReadable() { return false; }

}  // namespace velmora::platform

namespace velmora::platform {
namespace {

std::string SystemText(DWORD error) {
  char text[512];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                      text, sizeof text, nullptr);
  if (length == 0) return "system error " + std::to_string(error);
  DWORD end = length;
  while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ' || text[end - 1] == '.'))
    --end;
  return std::string(text, end);
}

// Letters and digits for a temporary file's name. Only CREATE_NEW makes the
// name ours; the mix keeps two runs, and others, from meeting on one.
std::string UniqueSuffix() {
  static std::atomic<uint64_t> counter{0};
  LARGE_INTEGER ticks{};
  QueryPerformanceCounter(&ticks);
  uint64_t bits = static_cast<uint64_t>(ticks.QuadPart) ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 40) ^
                  (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  // splitmix64's finaliser: neighbouring ticks give unrelated names.
  bits ^= bits >> 30;
  bits *= 0xBF58476D1CE4E5B9ull;
  bits ^= bits >> 27;
  bits *= 0x94D049BB133111EBull;
  bits ^= bits >> 31;
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";  // names ignore case
  std::string suffix;
  for (int i = 0; i < 10; ++i) {
    suffix += kAlphabet[bits % 36];
    bits /= 36;
  }
  return suffix;
}

constexpr int kNameAttempts = 64;

bool Exists(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

bool WriteAll(HANDLE handle, const char* data, size_t n) {
  while (n != 0) {
    const DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    DWORD written = 0;
    if (!WriteFile(handle, data, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data += written;
    n -= written;
  }
  return true;
}

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
  handle_ = -1;
  if (!temporary_.empty()) DeleteFileA(temporary_.c_str());
  temporary_.clear();
}

bool OutputFile::Fail() {
  error_ = SystemText(GetLastError());
  Discard();
  return false;
}

bool OutputFile::Open(const std::string& path) {
  Discard();
  target_ = path;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error_ = std::strerror(EISDIR);  // the words of the Linux build
    return false;
  }
  // Opening what is there tells a device (NUL, CON, a named pipe) from a
  // file, and a file this user may not write from one it may: without
  // truncating it.
  const HANDLE existing = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return Fail();
  } else if (GetFileType(existing) != FILE_TYPE_DISK) {
    handle_ = reinterpret_cast<intptr_t>(existing);
    return true;
  } else {
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      // A symbolic link: the file it leads to is the one replaced.
      char resolved[32768];
      const DWORD n = GetFinalPathNameByHandleA(existing, resolved, sizeof resolved, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      if (n > 0 && n < sizeof resolved) target_.assign(resolved, n);
      // "\\?\C:\..." as the system gives it: the ANSI calls below take
      // the plain drive form.
      if (target_.starts_with("\\\\?\\") && target_.size() > 6 && target_[5] == ':') target_.erase(0, 4);
    }
    CloseHandle(existing);
  }

  // Beside the target, so that the move stays on one volume.
  const size_t separator = target_.find_last_of("\\/:");
  const std::string folder = separator == std::string::npos ? std::string() : target_.substr(0, separator + 1);
  std::string name = separator == std::string::npos ? target_ : target_.substr(separator + 1);
  if (name.size() > 200) name.resize(200);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = folder + name + ".incomplete-" + UniqueSuffix();
    // CREATE_NEW: a name someone planted is never opened.
    const HANDLE created =
        CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE && Exists(GetLastError())) continue;
    if (created == INVALID_HANDLE_VALUE) return Fail();
    handle_ = reinterpret_cast<intptr_t>(created);
    temporary_ = candidate;
    return true;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return Fail();
}

bool OutputFile::Write(const char* data, size_t n) {
  if (handle_ == -1) {
    if (error_.empty()) error_ = SystemText(ERROR_INVALID_HANDLE);
    return false;
  }
  return WriteAll(AsHandle(handle_), data, n) || Fail();
}

bool OutputFile::Commit() {
  if (handle_ == -1) {
    if (error_.empty()) error_ = SystemText(ERROR_INVALID_HANDLE);
    return false;
  }
  const HANDLE handle = AsHandle(handle_);
  if (temporary_.empty()) {
    handle_ = -1;
    return CloseHandle(handle) || Fail();
  }
  // A full disk that shows only when the data reaches it says so here,
  // while the old file still stands.
  if (!FlushFileBuffers(handle)) return Fail();
  handle_ = -1;
  if (!CloseHandle(handle)) return Fail();
  if (!MoveFileExA(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Fail();
  temporary_.clear();
  return true;
}

ScratchFile::~ScratchFile() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
  if (!path_.empty()) DeleteFileA(path_.c_str());
}

std::string ScratchFile::Folder() {
  char folder[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n > MAX_PATH) return ".";
  std::string text(folder, n);
  // Said without its closing backslash, but for a drive's root ("C:\").
  if (text.size() > 3 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  return text;
}

bool ScratchFile::Fail() {
  error_ = SystemText(GetLastError());
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
  handle_ = -1;
  return false;
}

bool ScratchFile::Create() {
  const std::string folder = Folder();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = folder + "\\velmora-" + UniqueSuffix() + ".tmp";
    const HANDLE created =
        CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (created == INVALID_HANDLE_VALUE && Exists(GetLastError())) continue;
    if (created == INVALID_HANDLE_VALUE) return Fail();
    handle_ = reinterpret_cast<intptr_t>(created);
    path_ = candidate;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(created, &info)) return Fail();
    identity_[0] = info.dwVolumeSerialNumber;
    identity_[1] = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return Fail();
}

bool ScratchFile::Write(const char* data, size_t n) {
  if (handle_ == -1) return false;
  return WriteAll(AsHandle(handle_), data, n) || Fail();
}

bool ScratchFile::Close() {
  if (handle_ == -1) return false;
  const HANDLE handle = AsHandle(handle_);
  handle_ = -1;
  return CloseHandle(handle) || Fail();
}

bool ScratchFile::OpenToRead() {
  if (path_.empty()) return false;
  // FILE_FLAG_OPEN_REPARSE_POINT: a link put in its place is opened as
  // itself, and then is not the file that was made.
  const HANDLE opened = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return Fail();
  handle_ = reinterpret_cast<intptr_t>(opened);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(opened, &info)) return Fail();
  const uint64_t index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  if (info.dwVolumeSerialNumber != identity_[0] || index != identity_[1]) {
    SetLastError(ERROR_FILE_INVALID);
    return Fail();
  }
  return true;
}

long long ScratchFile::Read(char* data, size_t n) {
  if (handle_ == -1) return -1;
  const DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
  DWORD got = 0;
  if (!ReadFile(AsHandle(handle_), data, chunk, &got, nullptr)) {
    Fail();
    return -1;
  }
  return got;
}

}  // namespace velmora::platform
