// The formula interface every check kind implements.
//
// A formula rewrites `slots[0 .. 8*(h/8) - 1]` in place, one group of eight
// after the other (group g is slots 8g..8g+7); slots past the last whole group
// keep their input patterns. `slots` and `ones` are 16-byte aligned; `ones`
// holds four singles 1.0 and is read only by the packed reciprocal root.
// A slot is a 32-bit word: a single's bit pattern on entry, a single or an
// integer afterwards, as the kind defines.
#pragma once

#include <cstdint>

#include "checks/catalogue.h"

namespace velmora {

using FormulaFn = void (*)(uint32_t* slots, uint32_t h, const float* ones);

// The one dispatch from kind to formula; nullptr where this build has none.
FormulaFn Formula(TDeterministicCheckKind kind);

// Formula units (checks/formulas/*.cpp). A unit declares only the kinds it
// implements in this profile; the others are absent and Formula() says so.
void FormulaRound(uint32_t* slots, uint32_t h, const float* ones);
void FormulaTrunc(uint32_t* slots, uint32_t h, const float* ones);
void FormulaFrac(uint32_t* slots, uint32_t h, const float* ones);
void FormulaSin(uint32_t* slots, uint32_t h, const float* ones);
void FormulaBdSin(uint32_t* slots, uint32_t h, const float* ones);
void FormulaTrickySin(uint32_t* slots, uint32_t h, const float* ones);
void FormulaMultiplyByPi(uint32_t* slots, uint32_t h, const float* ones);
void FormulaMulPiConst(uint32_t* slots, uint32_t h, const float* ones);
void FormulaMulPiConstWTypecast(uint32_t* slots, uint32_t h, const float* ones);
void FormulaOneDivX(uint32_t* slots, uint32_t h, const float* ones);
void FormulaMul(uint32_t* slots, uint32_t h, const float* ones);
void FormulaMulWTypecast(uint32_t* slots, uint32_t h, const float* ones);
void FormulaSqrt(uint32_t* slots, uint32_t h, const float* ones);
void FormulaOneDivSqrt(uint32_t* slots, uint32_t h, const float* ones);
void FormulaSseOneDivSqrt(uint32_t* slots, uint32_t h, const float* ones);
void FormulaSseRsqrtps(uint32_t* slots, uint32_t h, const float* ones);
void FormulaInterlocked(uint32_t* slots, uint32_t h, const float* ones);

}  // namespace velmora
