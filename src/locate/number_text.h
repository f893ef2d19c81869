// The value of one result word (its bits are text/numbers.h's Hex8).
#pragma once

#include <cstdint>
#include <string>

#include "engines/distance.h"
#include "text/numbers.h"

namespace velmora::locate {

// The value as the kind defines it: for a single the shortest decimal that
// reads back to the same single ("0.1", "1e-45", "-0", "inf", "nan"), for
// an integer result the signed 32-bit integer.
std::string ValueText(uint32_t bits, ResultType type);

// An 8-byte result of a program kind: "0x" and its 16 digits, then the
// shortest decimal of the double, or the signed 64-bit integer.
std::string WideWordText(uint64_t bits, bool integer);

}  // namespace velmora::locate
