// The operating-system calls the program makes, and nothing else.
//
// One implementation per system (platform_linux.cpp, platform_windows.cpp),
// identical signatures; no other file knows which system it runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora::platform {

// "Win64", "Win32" or "Linux": the operating system the binary was built for.
const char* TargetOSName();

// Milliseconds since an arbitrary start, as a 32-bit count that wraps.
uint32_t TickCountMs();

// Request and release of a 1 ms system timer resolution; true on success.
bool BeginTimerPeriod1ms();
bool EndTimerPeriod1ms();

// The calling thread to the highest normal priority and back; true on success.
bool RaiseThreadPriority();
bool RestoreThreadPriority();

// First character of the user's decimal separator, '.' when it cannot be read.
// Leaves the process's own C locale alone.
char ReadDecimalSeparator();

// Hands all n bytes to standard output, unbuffered by the C library.
// False when the system refuses them (closed descriptor, full disk, a pipe
// whose reader is gone); the reason is then in LastOutputError().
bool WriteStdout(const char* data, size_t n);
const char* LastOutputError();

// One byte of standard input, or -1 at the end of input or on an error.
int ReadStdinByte();

// The running program's own file, as an absolute path; empty when the
// system does not say. The tools find their data files beside it.
std::string ExecutablePath();

// Makes writing into a pipe whose reader is gone fail with an error instead of
// ending the process silently.
void PrepareStdout();

}  // namespace velmora::platform
