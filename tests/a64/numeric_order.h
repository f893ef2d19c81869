// Every 32-bit input, 0 .. 2^32-1 in numeric order, through the walk
// engine. The engine walks exponent, then sign, then mantissa; numeric order
// is sign first. A digest of a function over all inputs in numeric order
// (reference_gen --estimate-digests prints such) can still be taken on the
// engine's walk: a slot's walk input stands for the number that is its
// position in the walk, and the function is applied to that number.
#pragma once

#include <cstdint>

#include "catalogue/catalogue.h"

namespace velmora::test {

// Every exponent, both signs, every mantissa: 2^32 values.
inline constexpr CheckRange kEveryInput{0, 255, 1, 0x800000, 0};

// The position of `walked` in the walk of kEveryInput: its exponent above its
// sign above its mantissa.
constexpr uint32_t NumericAt(uint32_t walked) {
  return ((walked & 0x7F800000u) << 1) | ((walked >> 8) & 0x00800000u) | (walked & 0x007FFFFFu);
}

static_assert(NumericAt(0x00000000u) == 0u && NumericAt(0x007FFFFFu) == 0x007FFFFFu);
static_assert(NumericAt(0x80000000u) == 0x00800000u, "exponent 0's negatives follow its positives");
static_assert(NumericAt(0x00800000u) == 0x01000000u, "exponent 1 follows both signs of exponent 0");
static_assert(NumericAt(0xFFFFFFFFu) == 0xFFFFFFFFu);

// A route of the walk engine: each slot's function of the number it stands for.
template <uint32_t (*Function)(uint32_t)>
void InNumericOrder(uint32_t* slots, uint32_t h, const float*) {
  for (uint32_t l = 0; l < h; ++l) slots[l] = Function(NumericAt(slots[l]));
}

}  // namespace velmora::test
