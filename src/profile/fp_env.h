// The floating-point environment the checks run in.
//
// x86: both units matter: SSE (MXCSR) for float and double arithmetic and
// the x87 unit for the routes that some profiles take through FSIN, FISTP,
// FRNDINT and `long double`. The program fixes both words itself rather than
// trusting the operating system's defaults (Linux starts the x87 with 0x037F,
// Windows with 53-bit precision on some toolchains).
//
// aarch64: one unit, controlled by FPCR, its cumulative flags in FPSR. The
// trap enables are set at start-up as x86 unmasks three exceptions there, but
// most cores do not implement trapping: those bits are then RES0, read back
// as 0, and nothing traps. Default-NaN mode stays off: a NaN operand
// propagates, which the routes' reference checksums assume.
//
// Each set's own names are declared for it only (fp_env_x86.cpp,
// fp_env_aarch64.cpp), so code that reaches for the other's fails to build.
#pragma once

#include <cstdint>

namespace velmora {

#if defined(VELMORA_TARGET_AARCH64)

inline constexpr uint32_t kFpcrTrapEnables = 0x9F00;  // IOE DZE OFE UFE IXE (bits 8-12), IDE (15)
inline constexpr uint32_t kStartupFpcr = 0x0700;      // IOE DZE OFE; to nearest, no FZ, DN or AHP

uint32_t ReadFpcr();
void LoadFpcr(uint32_t word);
uint32_t ReadFpsr();
void LoadFpsr(uint32_t word);

#else

inline constexpr uint16_t kStartupX87ControlWord = 0x1332;  // invalid, zero-divide, overflow unmasked
inline constexpr uint32_t kStartupMxcsr = 0x1900;
inline constexpr uint16_t kAllExceptions = 63;

uint16_t ReadX87ControlWord();
void LoadX87ControlWord(uint16_t word);
uint16_t ReadX87StatusWord();
uint32_t ReadMxcsr();
void LoadMxcsr(uint32_t value);

#endif

// What the process start-up does before the program's own code. x86: an
// empty x87 stack with cleared flags, then the start-up words above.
// aarch64: FPSR's cumulative flags cleared, then the start-up FPCR.
void LoadStartupFloatWords();

// Masks all six exceptions (x86: on both units; aarch64: clears FPCR's six
// trap enables), so every exceptional result is its IEEE 754 default value
// from here on. Only the mask bits change: precision, rounding, flush-to-zero
// (and default NaN) and the sticky flags (MXCSR's, FPSR's) keep their values.
void MaskAllFloatExceptions();

}  // namespace velmora
