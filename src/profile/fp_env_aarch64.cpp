#include "profile/fp_env.h"

namespace velmora {

// FPCR and FPSR are 64-bit system registers whose upper halves are reserved;
// mrs/msr move the whole X register.
uint32_t ReadFpcr() {
  uint64_t word;
  asm volatile("mrs %0, fpcr" : "=r"(word));
  return static_cast<uint32_t>(word);
}

void LoadFpcr(uint32_t word) { asm volatile("msr fpcr, %0" : : "r"(static_cast<uint64_t>(word))); }

uint32_t ReadFpsr() {
  uint64_t word;
  asm volatile("mrs %0, fpsr" : "=r"(word));
  return static_cast<uint32_t>(word);
}

void LoadFpsr(uint32_t word) { asm volatile("msr fpsr, %0" : : "r"(static_cast<uint64_t>(word))); }

void LoadStartupFloatWords() {
  // As loading MXCSR clears its flags on x86: the run starts with none.
  LoadFpsr(0);
  LoadFpcr(kStartupFpcr);
}

void MaskAllFloatExceptions() { LoadFpcr(ReadFpcr() & ~kFpcrTrapEnables); }

}  // namespace velmora
