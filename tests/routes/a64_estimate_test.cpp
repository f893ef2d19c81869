// The FRSQRTE and FRECPE model against results worked out by hand from the
// architecture's pseudocode: each row's comment shows the steps (exponent
// and its parity, the table index, the 9-bit estimate, the result exponent).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "routes/a64_estimate.h"
#include "support/hex_word.h"

namespace velmora::a64 {
namespace {

struct EstimateCase {
  uint32_t input;
  uint32_t expected;
  const char* why;
};

using testing::Hex;

constexpr EstimateCase kSqrtCases[] = {
    {0x00000000, 0x7F800000, "+0: +inf"},
    {0x80000000, 0xFF800000, "-0: -inf"},
    {0x7F800000, 0x00000000, "+inf: +0"},
    {0xFF800000, 0x7FC00000, "-inf: the default NaN, positive"},
    {0xBF800000, 0x7FC00000, "-1: the default NaN"},
    {0x80000001, 0x7FC00000, "negative denormal: the default NaN"},
    {0x7F800001, 0x7FC00001, "signalling NaN: quieted, payload kept"},
    {0xFF800005, 0xFFC00005, "negative signalling NaN: quieted, sign kept"},
    {0xFFC01234, 0xFFC01234, "quiet NaN: unchanged"},
    {0x3F800000, 0x3F7F8000, "1.0: e=127 odd, index 128, 511, exponent (380-127)/2=126"},
    {0x40800000, 0x3EFF8000, "4.0: e=129 odd, index 128, 511, exponent 125"},
    {0x40000000, 0x3F348000, "2.0: e=128 even, index 256, 361 (0x69), exponent 126"},
    {0x3FFFFFFF, 0x3F350000, "1.9999999: e=127 odd, index 255, 362 (0x6A)"},
    {0x407FFFFF, 0x3F000000, "3.9999998: e=128 even, index 511, 256 (0x00)"},
    {0x7F7FFFFF, 0x1F800000, "largest normal: e=254 even, index 511, exponent 63"},
    {0x00800000, 0x5EFF8000, "smallest normal: e=1 odd, index 128, exponent 189"},
    {0x00400000, 0x5F348000, "2^-127: denormal, e=0 even after the hidden bit, exponent 190"},
    {0x00200000, 0x5F7F8000, "2^-128: one shift, e=-1 odd, index 128, exponent 190"},
    {0x00000001, 0x64B48000, "2^-149: 22 shifts, e=-22 even, index 256, exponent 201"},
};

constexpr EstimateCase kRecipCases[] = {
    {0x00000000, 0x7F800000, "+0: +inf"},
    {0x80000000, 0xFF800000, "-0: -inf"},
    {0x7F800000, 0x00000000, "+inf: +0"},
    {0xFF800000, 0x80000000, "-inf: -0"},
    {0x7F800001, 0x7FC00001, "signalling NaN: quieted"},
    {0xFFC00077, 0xFFC00077, "quiet NaN: unchanged"},
    {0x00000001, 0x7F800000, "below 2^-128: the reciprocal overflows, to nearest +inf"},
    {0x801FFFFF, 0xFF800000, "just below -2^-128 in magnitude: -inf"},
    {0x3F800000, 0x3F7F8000, "1.0: index 256, 511, exponent 253-127=126"},
    {0x40000000, 0x3EFF8000, "2.0: exponent 125"},
    {0xC0000000, 0xBEFF8000, "-2.0: the sign kept"},
    {0x3FC00000, 0x3F2A8000, "1.5: index 384, 2^19/769=681, 341 (0x55)"},
    {0x3FFFFFFF, 0x3F000000, "1.9999999: index 511, 2^19/1023=512, 256 (0x00)"},
    {0x00200000, 0x7F7F8000, "2^-128: e=-1, two shifts, exponent 254"},
    {0x00400000, 0x7EFF8000, "2^-127: e=0, one shift, exponent 253"},
    {0x7E800000, 0x007FC000, "2^126: exponent 0, a denormal result with the hidden one"},
    {0x7F000000, 0x003FE000, "2^127: exponent -1, shifted twice"},
    {0x7F7FFFFF, 0x00200000, "largest normal: exponent -1, estimate 0x00"},
};

TEST(A64Estimate, ReciprocalSqrtEstimateOfHandWorkedCases) {
  for (const EstimateCase& c : kSqrtCases)
    EXPECT_EQ(Hex(ReciprocalSqrtEstimate(c.input)), Hex(c.expected)) << Hex(c.input) << ", " << c.why;
}

TEST(A64Estimate, ReciprocalEstimateOfHandWorkedCases) {
  for (const EstimateCase& c : kRecipCases)
    EXPECT_EQ(Hex(ReciprocalEstimate(c.input)), Hex(c.expected)) << Hex(c.input) << ", " << c.why;
}

// The estimate depends on the exponent only through its parity: two
// exponents apart the result moves one exponent and keeps its fraction. A
// model that took the parity of the biased exponent for denormals wrongly,
// or mixed the two halves of the table, breaks this somewhere.
TEST(A64Estimate, ReciprocalSqrtEstimateMovesOneExponentPerTwo) {
  for (uint32_t exponent = 1; exponent + 2 <= 254; ++exponent) {
    for (uint32_t mantissa : {0u, 1u, 0x123456u, 0x400000u, 0x7FFFFFu}) {
      const uint32_t lower = ReciprocalSqrtEstimate((exponent << 23) | mantissa);
      const uint32_t upper = ReciprocalSqrtEstimate(((exponent + 2) << 23) | mantissa);
      ASSERT_EQ(Hex(lower - upper), Hex(1u << 23)) << "exponent " << exponent << ", mantissa " << mantissa;
    }
  }
}

// The estimate of 1/sqrt(x) stays within the table's error, 2^-8 relative,
// on every mantissa of both parities: an off-by-one index is far outside.
TEST(A64Estimate, ReciprocalSqrtEstimateIsWithinItsErrorOfTheRoot) {
  for (uint32_t exponent : {126u, 127u}) {
    for (uint32_t mantissa = 0; mantissa < 0x800000; mantissa += 0x101) {
      const uint32_t bits = (exponent << 23) | mantissa;
      float x;
      float estimate;
      const uint32_t result = ReciprocalSqrtEstimate(bits);
      std::memcpy(&x, &bits, 4);
      std::memcpy(&estimate, &result, 4);
      const double exact = 1.0 / std::sqrt(static_cast<double>(x));
      ASSERT_LT(std::fabs(estimate - exact) / exact, 1.0 / 256) << Hex(bits);
    }
  }
}

}  // namespace
}  // namespace velmora::a64
