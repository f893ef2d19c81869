// The Windows calls the program was designed around.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <bit>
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
