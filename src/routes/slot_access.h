// Reading and writing one 32-bit slot of the batch as a single, through SSE
// registers, without type-punning the buffer (it is a uint32_t array).
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace velmora::slots {

// A single given by its bit pattern, in the low lane. Constants are written
// as bit patterns so that no decimal literal can be read differently.
inline __m128 SingleFromBits(uint32_t bits) { return _mm_castsi128_ps(_mm_cvtsi32_si128(static_cast<int>(bits))); }

inline __m128 LoadSingle(const uint32_t* slot) { return SingleFromBits(*slot); }

inline void StoreSingle(uint32_t* slot, __m128 value) {
  *slot = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_castps_si128(value)));
}

}  // namespace velmora::slots
