// The real FRSQRTE and FRECPE (single) against the model of a64_estimate.cpp,
// which the x86 trees compute in their place (a64_estimate_test.cpp holds the
// model to the pseudocode by hand). No route takes FRECPE, and the route
// that takes FRSQRTE sees only its kind's range and the spread inputs of
// a64_routes_test.cpp; here are whole batches where the two estimates turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "routes/a64_estimate.h"
#include "routes/a64_native_routes.h"
#include "support/hex_word.h"

namespace velmora {
namespace {

using testing::Hex;

struct Batch {
  uint32_t sign;
  uint32_t exponent;
  uint32_t batch;  // of 2048 inputs; 4096 to a sign and exponent
  const char* why;
};

constexpr Batch kBatches[] = {
    {0, 0, 0, "zero and the smallest denormals"},
    {0, 0, 1, "denormals, many shifts to normalise"},
    {0, 0, 1023, "just below 2^-128: FRECPE overflows"},
    {0, 0, 1024, "from 2^-128: FRECPE two shifts"},
    {0, 0, 2047, "just below 2^-127"},
    {0, 0, 2048, "from 2^-127: FRECPE one shift"},
    {0, 0, 4095, "the largest denormals"},
    {0, 1, 0, "the smallest normals, an odd exponent"},
    {0, 2, 2048, "an even exponent"},
    {0, 126, 4095, "just below 1"},
    {0, 127, 0, "from 1"},
    {0, 128, 2048, "around 3"},
    {0, 200, 1000, "a large even exponent"},
    {0, 252, 4095, "FRECPE's last normal results"},
    {0, 253, 0, "FRECPE's first denormal results"},
    {0, 253, 4095, "to the end of those"},
    {0, 254, 0, "FRECPE's results two shifts down"},
    {0, 254, 4095, "up to the largest normal"},
    {0, 255, 0, "infinity and signalling NaNs"},
    {0, 255, 2047, "the last signalling NaNs"},
    {0, 255, 2048, "quiet NaNs"},
    {1, 0, 0, "negative zero and denormals"},
    {1, 0, 1024, "negative, from -2^-128"},
    {1, 127, 0, "from -1"},
    {1, 254, 4095, "down to the most negative normal"},
    {1, 255, 0, "negative infinity and signalling NaNs"},
    {1, 255, 4095, "the last negative quiet NaNs"},
};

struct Estimate {
  const char* name;
  uint32_t (*instruction)(uint32_t);
  uint32_t (*model)(uint32_t);
};

constexpr Estimate kEstimates[] = {
    {"FRSQRTE", routes::a64_native::Frsqrte, a64::ReciprocalSqrtEstimate},
    {"FRECPE", routes::a64_native::Frecpe, a64::ReciprocalEstimate},
};

TEST(A64InstructionEstimate, EveryInputOfTheBatchesGivesTheModelsBits) {
  for (const Estimate& e : kEstimates) {
    for (const Batch& b : kBatches) {
      const uint32_t first = (b.sign << 31) | (b.exponent << 23) | (b.batch * 2048);
      int reported = 0;
      for (uint32_t input = first; input < first + 2048; ++input) {
        const uint32_t real = e.instruction(input);
        const uint32_t model = e.model(input);
        if (real != model && reported++ < 5)
          ADD_FAILURE() << e.name << " of " << Hex(input) << ": the instruction " << Hex(real) << ", the model "
                        << Hex(model) << " (" << b.sign << ":" << b.exponent << ":" << b.batch << ", " << b.why
                        << ")";
      }
    }
  }
}

}  // namespace
}  // namespace velmora
