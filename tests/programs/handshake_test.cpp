// The first line of a program kind: what is taken, and the reason each
// broken line is refused with.
#include "programs/handshake.h"

#include <gtest/gtest.h>

namespace velmora::programs {
namespace {

TEST(Handshake, AWellFormedLineIsTakenWhole) {
  std::string why;
  const auto said = ParseHandshake("velmora-kind 1 i32 dck_round 2.0-rc1 my round() with  two spaces", why);
  ASSERT_TRUE(said) << why;
  EXPECT_EQ(said->result, ResultKind::kI32);
  EXPECT_EQ(said->rangeText, "dck_round");
  EXPECT_EQ(said->range.LastExponent, Range(dck_round).LastExponent);
  EXPECT_EQ(said->range.LastLimit, Range(dck_round).LastLimit);
  EXPECT_EQ(said->functionVersion, "2.0-rc1");
  EXPECT_EQ(said->description, "my round() with  two spaces");
}

TEST(Handshake, EachBrokenLineIsRefusedWithItsReason) {
  struct Case {
    const char* line;
    const char* why;
  };
  const Case cases[] = {
      {"", "bad handshake: it does not start with velmora-kind"},
      {"velmora-kinds 1 f32 all 1 x", "bad handshake: it does not start with velmora-kind"},
      {"velmora-kind x f32 all 1 x", "bad handshake: no protocol version"},
      {"velmora-kind 01x f32 all 1 x", "bad handshake: no protocol version"},
      // The version first: another version's fields may be anything.
      {"velmora-kind 3 anything", "protocol version 3 is unknown; this program speaks 1 and 2"},
      {"velmora-kind 1 f32 all 1", "bad handshake: fewer than six fields"},
      {"velmora-kind 1 f16 all 1 x", "bad handshake: result type f16 is not f32, i32, f64 or i64"},
      {"velmora-kind 1 f32 most 1 x", "bad handshake: input range most is not all, finite, a kind's name or LO..HI"},
      {"velmora-kind 1 f32 0x3F800000..0x3F7FFFFF 1 x",
       "bad handshake: input range 0x3F800000..0x3F7FFFFF must run from a pattern of mantissa 0 to one not below "
       "it, both of sign 0"},
      {"velmora-kind 1 f32 0x3F800001..0x3FFFFFFF 1 x",
       "bad handshake: input range 0x3F800001..0x3FFFFFFF must run from a pattern of mantissa 0 to one not below "
       "it, both of sign 0"},
      {"velmora-kind 1 f32 0x3F800000..0xBF800000 1 x",
       "bad handshake: input range 0x3F800000..0xBF800000 must run from a pattern of mantissa 0 to one not below "
       "it, both of sign 0"},
      {"velmora-kind 1 f32 0x3F800000..3F8FFFFF 1 x",
       "bad handshake: input range 0x3F800000..3F8FFFFF is not LO..HI in hexadecimal bit patterns"},
      {"velmora-kind 1 f32 all  x", "bad handshake: a version of 1 to 40 characters and a description of 1 to 200 "
                                    "are wanted"},
      {"velmora-kind 1 f32 all 1 \t", "bad handshake: not one line of printable ASCII"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseHandshake(c.line, why)) << c.line;
    EXPECT_EQ(why, c.why) << c.line;
  }
}

// The walk visits LO's exponent from mantissa 0 up to HI inclusive: the
// range is counted here as a plain loop over the patterns would count it.
TEST(Handshake, ABitRangeWalksFromLoToHiInclusive) {
  struct Case {
    const char* text;
    uint32_t lo, hi;
  };
  const Case cases[] = {
      {"0x3F800000..0x3FFFFFFF", 0x3F800000u, 0x3FFFFFFFu},
      {"0x3F800000..0x40000007", 0x3F800000u, 0x40000007u},
      {"0x00000000..0x00000000", 0u, 0u},
      {"0x7F800000..0x7FFFFFFF", 0x7F800000u, 0x7FFFFFFFu},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto range = ParseInputRange(c.text, why);
    ASSERT_TRUE(range) << c.text << ": " << why;
    uint64_t walked = 0;
    for (uint32_t e = range->FirstExponent; e <= range->LastExponent; ++e)
      walked += e == range->LastExponent && range->LastLimit != 0 ? range->LastLimit : range->MantissaCount;
    EXPECT_EQ(walked, uint64_t{c.hi} - c.lo + 1) << c.text;
    EXPECT_EQ(range->LastSign, 0u) << c.text;
  }
  std::string why;
  EXPECT_EQ(ParseInputRange("all", why)->LastExponent, 255u);
  EXPECT_EQ(ParseInputRange("all", why)->LastSign, 1u);
  EXPECT_EQ(ParseInputRange("finite", why)->LastExponent, 254u);
}

}  // namespace
}  // namespace velmora::programs
