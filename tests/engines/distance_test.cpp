// Distances between two results, the classes without one, and the bins of
// the histogram.
#include <gtest/gtest.h>

#include <cstdint>

#include "engines/distance.h"

namespace velmora::locate {
namespace {

struct DistanceCase {
  uint32_t a;
  uint32_t b;
  ResultType type;
  DistanceClass kind;
  uint64_t distance;
  const char* text;
};

constexpr ResultType kS = ResultType::kSingle;
constexpr ResultType kI = ResultType::kInteger;
constexpr DistanceClass kNum = DistanceClass::kNumber;

const DistanceCase kDistanceCases[] = {
    {0x3F800000 /* 1 */, 0x3F800001 /* next above 1 */, kS, kNum, 1, "1"},
    {0x3F800001, 0x3F800000, kS, kNum, 1, "1"},
    {0x3F7FFFFF /* next below 1 */, 0x3F800001 /* next above 1 */, kS, kNum, 2, "2"},
    {0xBF800000 /* -1 */, 0xBF800001 /* next below -1 */, kS, kNum, 1, "1"},
    {0x00000001 /* smallest +denormal */, 0x80000001 /* smallest -denormal */, kS, kNum, 2, "2"},
    {0x80000000 /* -0 */, 0x00000001 /* smallest +denormal */, kS, kNum, 1, "1"},
    {0x7F7FFFFF /* largest finite */, 0x7F800000 /* +inf */, kS, kNum, 1, "1"},
    {0xFF800000 /* -inf */, 0x7F800000 /* +inf */, kS, kNum, 0xFF000000, "4278190080"},
    {0x00000000 /* +0 */, 0x80000000 /* -0 */, kS, DistanceClass::kSignedZeros, 0, "+0/-0"},
    {0x7FC00000 /* quiet NaN */, 0x3F800000 /* 1 */, kS, DistanceClass::kNanVsNumber, 0, "NaN/number"},
    {0x00000000 /* +0 */, 0xFFC00000 /* -quiet NaN */, kS, DistanceClass::kNanVsNumber, 0, "NaN/number"},
    {0x7F800000 /* +inf */, 0x7F800001 /* signalling NaN */, kS, DistanceClass::kNanVsNumber, 0, "NaN/number"},
    {0x7FC00000 /* quiet NaN */, 0xFFC00000 /* -quiet NaN */, kS, DistanceClass::kNanPayloads, 0, "NaN/NaN"},
    {0x7FC00000 /* quiet NaN */, 0x7FC00001 /* other payload */, kS, DistanceClass::kNanPayloads, 0, "NaN/NaN"},
    {0xFFFFFFFF /* -1 */, 0x00000001 /* 1 */, kI, kNum, 2, "2"},
    {0x80000000 /* INT32_MIN */, 0x7FFFFFFF /* INT32_MAX */, kI, kNum, 0xFFFFFFFF, "4294967295"},
    {0x7FC00000, 0x7FC00001, kI, kNum, 1, "1"},  // integers: no NaN
};

TEST(Distance, OfTwoResults) {
  for (const DistanceCase& c : kDistanceCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.a << " " << c.b);
    const Distance d = DistanceOf(c.a, c.b, c.type);
    EXPECT_EQ(d.kind, c.kind);
    if (c.kind == kNum) {
      EXPECT_EQ(d.distance, c.distance);
    }
    EXPECT_EQ(DistanceText(d), c.text);
  }
}

TEST(Distance, BinsAreExactUpTo16ThenPowersOfTwo) {
  struct BinCase {
    uint64_t distance;
    uint64_t low;
    uint64_t high;
  };
  const BinCase cases[] = {
      {1, 1, 1},         {16, 16, 16},      {17, 17, 32},           {32, 17, 32},
      {33, 33, 64},      {1000, 513, 1024}, {0xFF000000, 0x80000001, 0x100000000},
      {0xFFFFFFFF, 0x80000001, 0x100000000},
  };
  int previous = 0;
  for (const BinCase& c : cases) {
    SCOPED_TRACE(c.distance);
    const int bin = BinOf(c.distance);
    ASSERT_GE(bin, previous);
    ASSERT_LT(bin, kBinCount);
    EXPECT_EQ(BinLow(bin), c.low);
    EXPECT_EQ(BinHigh(bin), c.high);
    previous = bin;
  }
}

}  // namespace
}  // namespace velmora::locate
