// This target's floating-point control words as one value, for the tests
// that save, read and put them back around a run: the x87 control word and
// MXCSR on x86, FPCR on aarch64 (its flags live apart, in FPSR).
#pragma once

#include <cstdint>

#include "profile/fp_env.h"

namespace velmora::testing {

#if defined(VELMORA_TARGET_AARCH64)

struct FloatWords {
  uint32_t fpcr = 0;
};

inline FloatWords ReadFloatWords() { return {ReadFpcr()}; }
inline void LoadFloatWords(const FloatWords& words) { LoadFpcr(words.fpcr); }

#else

struct FloatWords {
  uint16_t x87 = 0;
  uint32_t mxcsr = 0;
};

inline FloatWords ReadFloatWords() { return {ReadX87ControlWord(), ReadMxcsr()}; }
inline void LoadFloatWords(const FloatWords& words) {
  LoadX87ControlWord(words.x87);
  LoadMxcsr(words.mxcsr);
}

// Bit 6 of the x87 control word is reserved: this processor family reads it
// back as 1 whatever was loaded. It is left out of every comparison.
inline uint16_t X87Word(uint16_t word) { return static_cast<uint16_t>(word & ~0x40u); }

#endif

}  // namespace velmora::testing
