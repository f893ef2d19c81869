// The floating-point environment the checks run in.
//
// Both units matter: SSE (MXCSR) for float and double arithmetic and the x87
// unit for the routes that some profiles take through FSIN, FISTP, FRNDINT and
// `long double`. The program fixes both words itself rather than trusting the
// operating system's defaults (Linux starts the x87 with 0x037F, Windows with
// 53-bit precision on some toolchains).
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr uint16_t kStartupX87ControlWord = 0x1332;  // invalid, zero-divide, overflow unmasked
inline constexpr uint32_t kStartupMxcsr = 0x1900;
inline constexpr uint16_t kAllExceptions = 63;

uint16_t ReadX87ControlWord();
void LoadX87ControlWord(uint16_t word);
uint16_t ReadX87StatusWord();
uint32_t ReadMxcsr();
void LoadMxcsr(uint32_t value);

// What the process start-up does before the program's own code: an empty x87
// stack with cleared flags, then the start-up words above.
void LoadStartupFloatWords();

// Masks all six exceptions on both units, so every exceptional result is its
// IEEE 754 default value from here on. Only the mask bits change: precision,
// rounding, flush-to-zero and the MXCSR sticky flags keep their values.
void MaskAllFloatExceptions();

}  // namespace velmora
