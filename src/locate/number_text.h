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

}  // namespace velmora::locate
