// The interlocked-increment routine of the run-time support: a locked
// exchange-and-add of 1 on one 32-bit word, the same on both targets.
#pragma once

#include <cstdint>

namespace velmora {

// Atomically replaces *word by *word + 1 (wrapping at 2^32) and returns the
// new value. Kept out of line: the call per slot is part of what
// `dck_interlocked` times.
uint32_t InterlockedIncrement(uint32_t* word);

}  // namespace velmora
