// What a kind's slots hold after its formula: a single, or an integer (the
// rounding kinds store the low 32 bits of a 64-bit integer; the interlocked
// kind counts up the word).
#pragma once

#include "catalogue/catalogue.h"
#include "engines/distance.h"

namespace velmora::locate {

constexpr ResultType ResultTypeOf(TDeterministicCheckKind kind) {
  return kind == dck_round || kind == dck_trunc || kind == dck_interlocked ? ResultType::kInteger
                                                                            : ResultType::kSingle;
}

// Two integer results are as far apart as the integers; anything else is
// measured in ulps, an integer side read as a single's bits.
constexpr ResultType DistanceTypeOf(TDeterministicCheckKind a, TDeterministicCheckKind b) {
  return ResultTypeOf(a) == ResultType::kInteger && ResultTypeOf(b) == ResultType::kInteger ? ResultType::kInteger
                                                                                            : ResultType::kSingle;
}

}  // namespace velmora::locate
