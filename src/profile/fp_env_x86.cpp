#include "profile/fp_env.h"

#include <xmmintrin.h>

namespace velmora {

uint16_t ReadX87ControlWord() {
  uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void LoadX87ControlWord(uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

uint16_t ReadX87StatusWord() {
  uint16_t word;
  asm volatile("fnstsw %0" : "=m"(word));
  return word;
}

uint32_t ReadMxcsr() { return _mm_getcsr(); }

void LoadMxcsr(uint32_t value) { _mm_setcsr(value); }

namespace {

// The SSE step is taken only where the processor has SSE. Every build needs
// SSE2 for its own arithmetic, so this only matters for a process that would
// fail anyway; it keeps the start-up itself from faulting.
bool HasSse() {
#if defined(__x86_64__)
  return true;
#else
  // The start-up runs before libgcc's own constructor has filled in the
  // processor model, so it is filled in here first.
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse");
#endif
}

}  // namespace

void LoadStartupFloatWords() {
  asm volatile("fninit");
  LoadX87ControlWord(kStartupX87ControlWord);
  if (HasSse()) LoadMxcsr(kStartupMxcsr);
}

void MaskAllFloatExceptions() {
  const uint16_t control = ReadX87ControlWord();
  const uint32_t mxcsr = ReadMxcsr();

  // Pending x87 exception flags would fire at the next x87 instruction once
  // their masks were cleared elsewhere; clear them before loading the word.
  asm volatile("fnclex");
  LoadX87ControlWord(static_cast<uint16_t>((control & 0xFFC0u) | kAllExceptions));

  if (HasSse()) LoadMxcsr((mxcsr & ~0x1F80u) | (static_cast<uint32_t>(kAllExceptions) << 7));
}

}  // namespace velmora
