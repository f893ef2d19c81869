// The formula interface every route implements.
//
// A formula rewrites `slots[0 .. 8*(h/8) - 1]` in place, one group of eight
// after the other (group g is slots 8g..8g+7); slots past the last whole group
// keep their input patterns. `slots` and `ones` are 16-byte aligned; `ones`
// holds four singles 1.0 and is read only by the packed reciprocal root.
// A slot is a 32-bit word: a single's bit pattern on entry, a single or an
// integer afterwards, as the kind defines.
#pragma once

#include <cstdint>

#include "catalogue/catalogue.h"

namespace velmora {

using FormulaFn = void (*)(uint32_t* slots, uint32_t h, const float* ones);

// The formula this build's profile takes for the kind (the profile table of
// routes/profile_tables.cpp, chosen when the program is compiled); nullptr
// where the profile has none.
FormulaFn Formula(TDeterministicCheckKind kind);

}  // namespace velmora
